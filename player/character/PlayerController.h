#pragma once
// The player of the human and agent battles and of the sandbox: its health and combat registration, and a
// separate first-person body (the Character, the capsule and the body's damage handler) that moves by itself
// while this object follows it. Decides what the player holds (the wand or a firearm), equips weapons, and
// runs death, the ragdoll, revival with a short invulnerability, and the sandbox's respawn.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "ui/BattlePlayer.h"

class AudioClipSO;
class Character;
class DamageHandler;
class HealthController;
class RagdollController;
class SimpleFollowTarget;
class WeaponInfo;
namespace MyCombat {
class CombatTarget;
}
namespace Engine {
class GameObject;
class Template;
class Transform;
namespace Physics {
class CharacterController;
}
}  // namespace Engine

class PlayerController : public Engine::Behaviour, public IBattlePlayer {
    ENGINE_BEHAVIOUR(PlayerController, Engine::Behaviour)
public:
    static inline Engine::Ref<PlayerController> Instance;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    /// The body stands on its own once the map started: it goes with the controller.
    void OnDestroy() override;

    void Show();
    void Hide();
    /// Holsters the firearm and takes the wand out; nothing on a map without a wand.
    void ShowWand();
    void ShowWeapon();
    /// The wand when a firearm is held, else the firearm; not offered without a wand.
    void SwitchDevice();
    /// Equips the weapon's inventory slot on the body and draws it; nothing without a body or a weapon.
    void EquipWeapon(const WeaponInfo* weaponInfo);
    /// Teleports the body: its capsule controller is switched off for the move.
    void SetPosition(const Engine::Vector3& pos);
    void RevivePlayer() override;
    /// The next spawn hands out a firearm in a battle that starts unarmed.
    void SetArmedOnSpawn(bool armed) override;

    SimpleFollowTarget* FollowTarget();
    /// The crosshair's automatic-fire ray caster on this object (by its registered type), or null.
    Engine::Behaviour* AimRaycast();
    HealthController* Health();
    MyCombat::CombatTarget* CombatTarget();
    Character* FirstPersonCharacter();
    Engine::Physics::CharacterController* FpsCharacterController();
    Engine::Transform* CharacterTransform();
    Engine::GameObject* Body() const { return _fpsCharacter.Get(); }
    Engine::GameObject* Wand() const { return _wand.Get(); }
    RagdollController* Ragdoll() const { return _ragdoll.Get(); }
    bool IsWand() const { return _isWand; }
    const Engine::Vector3& StartPosition() const { return _startPosition; }

private:
    void OnDeath();
    void OnPlayerSpawned();
    void SpawnRagdoll();
    /// The sandbox map's manager; the sandbox is not part of this build yet.
    bool IsSandbox() const { return false; }
    Engine::Routine EnableAimAfterDelay();
    Engine::Routine ReviveAfter(float seconds);
    Engine::Routine EndInvulnerability();

    /// Seconds from death to the countdown panel.
    static constexpr float kDeathPanelDelay = 2;
    /// Seconds from death to getting up where the battle has no countdown panel.
    static constexpr float kReviveWithoutPanel = 4;

    float _reviveInvulnerableTime = 3;
    int _maxHp = 100;
    float _aimEnableDelay = 0;
    float _ragdollHitForce = 0;
    Engine::Template* _humanRagdollTemplate = nullptr;
    Engine::Template* _cameramanRagdollTemplate = nullptr;
    const AudioClipSO* _deathSound = nullptr;
    Engine::Ref<Engine::GameObject> _fpsCharacter;
    bool _isStartWithWand = false;
    Engine::Ref<Engine::GameObject> _wand;

    Engine::Vector3 _startPosition{0, 0, 0};
    Engine::Ref<SimpleFollowTarget> _followTarget;
    Engine::Ref<Engine::Behaviour> _aimRaycast;
    Engine::Ref<HealthController> _health;
    Engine::Ref<MyCombat::CombatTarget> _combatTarget;
    Engine::Ref<Character> _firstPersonCharacter;
    Engine::Ref<Engine::Physics::CharacterController> _fpsCharacterController;
    Engine::Ref<RagdollController> _ragdoll;
    bool _isWand = false;
    Engine::RoutineHandle _invulnerability;
    Engine::RoutineHandle _pendingRevive;
};
