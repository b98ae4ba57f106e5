#pragma once
// The arms-and-gun half of the first-person player: reads the player's input actions, decides what the
// hands may do (fire, aim, run, reload, inspect, grenade, knife, holster, change weapon), drives the arms
// animator and both cameras' fields of view, and hands firing and reloading to the equipped weapon. The
// kit's inventory, weapons, scopes, magazines and movement do the rest. The system pointer is never locked
// or hidden here: `cursorLocked` only gates the input.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/weaponkit/KitInterfaces.h"
#include "player/character/CharacterPermissions.h"

#include <string_view>
#include <vector>

namespace Engine {
class Template;
namespace Input {
class Action;
struct ActionContext;
enum class ActionPhase : uint8_t;
}  // namespace Input
}  // namespace Engine

class Character : public Engine::Kit::CharacterBehaviour {
    ENGINE_BEHAVIOUR(Character, Engine::Kit::CharacterBehaviour)
public:
    using Phase = Engine::Input::ActionPhase;

    void OnCreate() override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;

    // --- What the kit reads ---
    int GetShotsFired() const override { return _shotsFired; }
    bool IsLowered() const override;
    Engine::Render::SceneCamera* GetCameraWorld() const override { return _cameraWorld.Get(); }
    Engine::Render::SceneCamera* GetCameraDepth() const override { return _cameraDepth.Get(); }
    Engine::Kit::InventoryBehaviour* GetInventory() const override { return _inventory.Get(); }
    int GetGrenadesCurrent() const override { return _grenadeCount; }
    int GetGrenadesTotal() const override { return _grenadeTotal; }
    bool IsRunning() const override { return _running; }
    bool IsHolstered() const override { return _flags.holstered; }
    bool IsCrouching() const override;
    bool IsReloading() const override { return _flags.reloading; }
    bool IsThrowingGrenade() const override { return _flags.throwingGrenade; }
    bool IsMeleeing() const override { return _flags.meleeing; }
    bool IsAiming() const override { return _flags.aiming; }
    bool IsCursorLocked() const override { return _cursorLocked; }
    bool IsTutorialTextVisible() const override { return _tutorialTextVisible; }
    Engine::Vector2 GetInputMovement() const override { return _axisMovement; }
    Engine::Vector2 GetInputLook() const override { return _axisLook; }
    const std::vector<Engine::Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const override {
        return _audioClipsGrenadeThrow;
    }
    const std::vector<Engine::Audio::ClipAsset*>& GetAudioClipsMelee() const override {
        return _audioClipsMelee;
    }
    bool IsInspecting() const override { return _flags.inspecting; }
    bool IsHoldingButtonFire() const override { return _holdingButtonFire; }

    // --- Animation events of the arms clips ---
    void EjectCasing() override;
    void FillAmmunition(int amount) override;
    void Grenade() override;
    void SetActiveMagazine(int active) override;
    void AnimationEndedBolt() override { UpdateBolt(false); }
    void AnimationEndedReload() override { _flags.reloading = false; }
    void AnimationEndedGrenadeThrow() override { _flags.throwingGrenade = false; }
    void AnimationEndedMelee() override { _flags.meleeing = false; }
    void AnimationEndedInspect() override { _flags.inspecting = false; }
    void AnimationEndedHolster() override { _flags.holstering = false; }
    void SetSlideBack(int back) override;
    void SetActiveKnife(int active) override;

    // --- The game's operations (player bodies call these) ---
    /// Holsters for the wand; `holstering` stays set until the holster animation ends.
    void HideWeapon();
    void ShowWeapon();
    /// Clears every action state (a body spawned or revived).
    void ResetAll();
    /// Clears every action state and equips inventory slot `index` (holster, then unholster into it).
    void EquipWeapon(int index);

    // --- Input handlers, one per action of the "Player" map ---
    void OnTryFire(Phase phase);
    void OnTryPlayReload(Phase phase);
    void OnTryInspect(Phase phase);
    void OnTryAiming(Phase phase);
    void OnTryRun(Phase phase);
    void OnTryHolster(Phase phase);
    void OnTryThrowGrenade(Phase phase);
    void OnTryMelee(Phase phase);
    void OnTryJump(Phase phase);
    void OnTryCrouch(Phase phase);
    /// `value` is the action's 2D value: a negative y picks the previous slot.
    void OnTryInventoryNext(Phase phase, Engine::Vector2 value);
    /// Desktop number keys: equip slot `index` directly.
    void OnTryEquipSlot(Phase phase, int index);
    void OnLockCursor(Phase phase);
    void OnMove(Engine::Vector2 value);
    void OnLook(Engine::Vector2 value);
    void OnUpdateTutorial(Phase phase);

    // --- Read-outs for the interface and checks ---
    const CharacterRules::ActionFlags& Flags() const { return _flags; }
    bool IsHolstering() const { return _flags.holstering; }
    bool IsBolting() const { return _flags.bolting; }
    bool IsHoldingButtonAim() const { return _holdingButtonAim; }
    bool IsHoldingButtonRun() const { return _holdingButtonRun; }
    float AimingAlpha() const { return _aimingAlpha; }
    float RunningAlpha() const { return _runningAlpha; }
    float CrouchingAlpha() const { return _crouchingAlpha; }
    double LastShotTime() const { return _lastShotTime; }
    Engine::Kit::WeaponBehaviour* EquippedWeapon() const { return _equippedWeapon.Get(); }
    Engine::Animation::Animator* Arms() const { return _characterAnimator.Get(); }
    Engine::GameObject* Knife() const { return _knife.Get(); }

private:
    // Permissions from the current flags and the equipped weapon.
    bool CanPlayAnimationFire() const { return CharacterRules::CanFire(_flags); }
    bool CanPlayAnimationReload() const;
    bool CanPlayAnimationGrenadeThrow() const;
    bool CanPlayAnimationMelee() const { return CharacterRules::CanFire(_flags); }
    bool CanPlayAnimationInspect() const { return CharacterRules::CanFire(_flags); }
    bool CanPlayAnimationHolster() const { return CharacterRules::CanHolster(_flags); }
    bool CanChangeWeapon() const { return CharacterRules::CanChangeWeapon(_flags); }
    bool CanAim() const;
    bool CanRun() const;

    void BindInput();
    void ClearActionFlags();
    bool FireIntervalPassed() const;
    void Fire();
    void FireEmpty();
    void PlayReloadAnimation();
    Engine::Routine TryReloadAutomatic();
    Engine::Routine Equip(int index);
    void RefreshWeaponSetup();
    void Inspect();
    void PlayGrenadeThrow();
    void PlayMelee();
    void UpdateBolt(bool value);
    void SetHolstered(bool value);
    void UpdateAnimator();
    void UpdateFieldsOfView();
    void MeleeHit();
    int ArmsLayer(std::string_view name) const;

    // Authored.
    Engine::Ref<Engine::Kit::LowerWeaponBehaviour> _lowerWeapon;
    int _weaponIndexEquippedAtStart = 0;
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventory;
    bool _grenadesUnlimited = false;
    int _grenadeTotal = 10;
    float _grenadeSpawnOffset = 1;
    Engine::Template* _grenadeTemplate = nullptr;
    Engine::Ref<Engine::GameObject> _knife;
    float _meleeDamage = 50;
    float _meleeRange = 1.5f;
    float _meleeRadius = 0.3f;
    Engine::Ref<Engine::Render::SceneCamera> _cameraWorld;
    Engine::Ref<Engine::Render::SceneCamera> _cameraDepth;
    float _dampTimeTurning = 0.4f;
    float _dampTimeLocomotion = 0.15f;
    float _dampTimeAiming = 0.3f;
    float _runningInterpolationSpeed = 12;
    float _aimingSpeedMultiplier = 1;
    Engine::Ref<Engine::Animation::Animator> _characterAnimator;
    float _fieldOfView = 100;
    float _fieldOfViewRunningMultiplier = 1.05f;
    float _fieldOfViewWeapon = 55;
    std::vector<Engine::Audio::ClipAsset*> _audioClipsMelee;
    std::vector<Engine::Audio::ClipAsset*> _audioClipsGrenadeThrow;
    bool _holdToRun = true;
    bool _holdToAim = true;

    // Run-time state.
    CharacterRules::ActionFlags _flags;
    bool _wasAiming = false;
    bool _running = false;
    bool _holdingButtonAim = false;
    bool _holdingButtonRun = false;
    bool _holdingButtonFire = false;
    bool _tutorialTextVisible = false;
    bool _cursorLocked = true;
    bool _unholsteredOnStart = false;  // this press's start drew the weapon; its perform is no toggle
    Engine::Vector2 _axisLook{0, 0};
    Engine::Vector2 _axisMovement{0, 0};
    float _aimingAlpha = 0;
    float _crouchingAlpha = 0;
    float _runningAlpha = 0;
    double _lastShotTime = -1e9;  // long ago: the first shot is never held back
    int _shotsFired = 0;
    int _grenadeCount = 0;
    int _layerOverlay = -1;
    int _layerHolster = -1;
    int _layerActions = -1;
    Engine::Ref<Engine::Kit::MovementBehaviour> _movementBehaviour;
    Engine::Ref<Engine::Kit::WeaponBehaviour> _equippedWeapon;
    Engine::Ref<Engine::Kit::WeaponAttachmentManagerBehaviour> _weaponAttachmentManager;
    Engine::Ref<Engine::Kit::ScopeBehaviour> _equippedWeaponScope;
    Engine::Ref<Engine::Kit::MagazineBehaviour> _equippedWeaponMagazine;
    bool _inputBound = false;
};
