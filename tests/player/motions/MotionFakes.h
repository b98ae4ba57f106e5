/*
 * Answers the kit's queries from public fields or from fixed values, while action methods such as
 * Fire and Jump do nothing. Fields are read on each call, so a change shows at the next query. The
 * inventory finds the weapon, the weapon its attachment manager and the manager its scope, all by
 * component lookup, so these four belong on one object. The character stands outside that chain
 * and returns no inventory.
 */
#pragma once
// Stand-ins for the kit's character, inventory, weapon, attachments, movement and lowering: plain fields the
// tests set, so each motion layer can be driven by exactly the state it reads.
#include "engine/weaponkit/KitInterfaces.h"
#include "engine/weaponkit/motion/MotionData.h"

#include <string>
#include <vector>

namespace MotionTest {

// Only shots, aiming, movement and look can be set. The other states are fixed, so this character
// never runs, crouches, reloads or holsters.
class FakeCharacter : public Engine::Kit::CharacterBehaviour {
    ENGINE_BEHAVIOUR(FakeCharacter, Engine::Kit::CharacterBehaviour)
public:
    int GetShotsFired() const override { return shotsFired; }
    // Stays false even when FakeLowerWeapon::lowered is set; the two are not linked.
    bool IsLowered() const override { return false; }
    Engine::Render::SceneCamera* GetCameraWorld() const override { return nullptr; }
    Engine::Render::SceneCamera* GetCameraDepth() const override { return nullptr; }
    // Code under test cannot reach the weapon through the character and has to be given the
    // inventory another way.
    Engine::Kit::InventoryBehaviour* GetInventory() const override { return nullptr; }
    int GetGrenadesCurrent() const override { return 0; }
    int GetGrenadesTotal() const override { return 0; }
    bool IsRunning() const override { return false; }
    bool IsHolstered() const override { return false; }
    bool IsCrouching() const override { return false; }
    bool IsReloading() const override { return false; }
    bool IsThrowingGrenade() const override { return false; }
    bool IsMeleeing() const override { return false; }
    bool IsAiming() const override { return aiming; }
    bool IsCursorLocked() const override { return true; }
    bool IsTutorialTextVisible() const override { return false; }
    Engine::Vector2 GetInputMovement() const override { return movement; }
    Engine::Vector2 GetInputLook() const override { return look; }
    const std::vector<Engine::Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const override {
        return _clips;
    }
    const std::vector<Engine::Audio::ClipAsset*>& GetAudioClipsMelee() const override { return _clips; }
    bool IsInspecting() const override { return false; }
    bool IsHoldingButtonFire() const override { return shotsFired > 0; }
    void EjectCasing() override {}
    void FillAmmunition(int) override {}
    void Grenade() override {}
    void SetActiveMagazine(int) override {}
    void AnimationEndedBolt() override {}
    void AnimationEndedReload() override {}
    void AnimationEndedGrenadeThrow() override {}
    void AnimationEndedMelee() override {}
    void AnimationEndedInspect() override {}
    void AnimationEndedHolster() override {}
    void SetSlideBack(int) override {}
    void SetActiveKnife(int) override {}

    // Drives two answers at once: 0 means no shots and the fire button up, while 3 means three
    // shots with the button still held. A released trigger with shots counted cannot be expressed.
    int shotsFired = 0;
    bool aiming = false;
    Engine::Vector2 movement{0};
    Engine::Vector2 look{0};

private:
    // Stays empty and serves both clip getters. They return a reference, so the list has to be a
    // member that outlives the call.
    std::vector<Engine::Audio::ClipAsset*> _clips;
};

// The defaults are neutral, with multipliers of 1 and zero offsets, so a test changes only the
// value it is about.
class FakeScope : public Engine::Kit::ScopeBehaviour {
    ENGINE_BEHAVIOUR(FakeScope, Engine::Kit::ScopeBehaviour)
public:
    Engine::UI::Sprite* GetSprite() const override { return nullptr; }
    void OnAim() override {}
    void OnAimStop() override {}
    float GetMultiplierMouseSensitivity() const override { return 1; }
    float GetMultiplierSpread() const override { return 1; }
    float GetSwayMultiplier() const override { return swayMultiplier; }
    Engine::Vector3 GetOffsetAimingLocation() const override { return aimingLocation; }
    Engine::Vector3 GetOffsetAimingRotation() const override { return aimingRotation; }

    // Returned as it is, so 0.5 asks for half the sway and 0 for none.
    float swayMultiplier = 1;
    Engine::Vector3 aimingLocation{0};
    Engine::Vector3 aimingRotation{0};
};

/// The attachments of the weapon on the same object: its scope, found there.
class FakeAttachments : public Engine::Kit::WeaponAttachmentManagerBehaviour {
    ENGINE_BEHAVIOUR(FakeAttachments, Engine::Kit::WeaponAttachmentManagerBehaviour)
public:
    // Looked up on each call. Without a FakeScope on the object the result is null, which is how a
    // test gets a weapon with no scope.
    Engine::Kit::ScopeBehaviour* GetEquippedScope() const override { return GetBehaviour<FakeScope>(); }
    // The same scope as the equipped one, so tests cannot tell a default sight from a fitted one.
    Engine::Kit::ScopeBehaviour* GetEquippedScopeDefault() const override { return GetEquippedScope(); }
    Engine::Kit::MagazineBehaviour* GetEquippedMagazine() const override { return nullptr; }
    Engine::Kit::AttachmentBehaviour* GetEquippedLaser() const override { return nullptr; }
    Engine::Kit::AttachmentBehaviour* GetEquippedGrip() const override { return nullptr; }
    Engine::Kit::AttachmentBehaviour* GetEquippedMuzzle() const override { return nullptr; }
};

/// A weapon that only tells its animation data and attachments (on the same object).
class FakeWeapon : public Engine::Kit::WeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeWeapon, Engine::Kit::WeaponBehaviour)
public:
    bool IsAutomatic() const override { return false; }
    float GetRateOfFire() const override { return 600; }
    bool HasAmmunition() const override { return true; }
    bool IsFull() const override { return true; }
    bool CanReloadWhenFull() const override { return false; }
    bool CanReloadAimed() const override { return false; }
    bool HasCycledReload() const override { return false; }
    bool IsBoltAction() const override { return false; }
    bool GetAutomaticallyReloadOnEmpty() const override { return false; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return 0; }
    // Total and current agree with HasAmmunition and IsFull, and Fire leaves them alone, so the
    // weapon stays full however often it is fired.
    int GetAmmunitionTotal() const override { return 30; }
    int GetAmmunitionCurrent() const override { return 30; }
    void Fire(float) override {}
    void Reload() override {}
    void EjectCasing() override {}
    void FillAmmunition(int) override {}
    void SetSlideBack(int) override {}
    Engine::Animation::Animator* GetAnimator() const override { return nullptr; }
    // Returns a reference, so the empty string is kept as a member instead of being made here.
    const std::string& GetAnimatorOverrides() const override { return _overrides; }
    Engine::Kit::WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override {
        return GetBehaviour<FakeAttachments>();
    }
    float GetFieldOfViewMultiplierAim() const override { return 1; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return 1; }
    const Engine::Kit::WeaponAnimationData* GetWeaponAnimationData() const override { return animationData; }
    Engine::UI::Sprite* GetSpriteBody() const override { return nullptr; }

    // Not owned: whoever sets it must keep the data alive as long as the weapon may be asked for
    // it. It is null until set.
    const Engine::Kit::WeaponAnimationData* animationData = nullptr;

private:
    std::string _overrides;
};

/// Holds one weapon (on the same object) or none.
class FakeInventory : public Engine::Kit::InventoryBehaviour {
    ENGINE_BEHAVIOUR(FakeInventory, Engine::Kit::InventoryBehaviour)
public:
    void Init(int) override {}
    // Ignores the index and leaves armed unchanged, so equipping while unarmed still returns null.
    Engine::Kit::WeaponBehaviour* Equip(int) override { return GetEquipped(); }
    Engine::Kit::WeaponBehaviour* GetEquipped() const override {
        return armed ? GetBehaviour<FakeWeapon>() : nullptr;
    }
    // Index -1 goes with the null weapon from GetEquipped, while GetCount stays 1 even when
    // unarmed.
    int GetEquippedIndex() const override { return armed ? 0 : -1; }
    int GetNextIndex() const override { return 0; }
    int GetLastIndex() const override { return 0; }
    int GetCount() const override { return 1; }

    // Clear it to act out empty hands without removing the weapon component. When it is true, a
    // FakeWeapon must still be on the object for GetEquipped to return one.
    bool armed = true;
};

// Jump and Crouch change nothing, so a test sets the state itself. The fields are independent: a
// jump takes grounded false and jumping true, a fall grounded false and jumping false.
class FakeMovement : public Engine::Kit::MovementBehaviour {
    ENGINE_BEHAVIOUR(FakeMovement, Engine::Kit::MovementBehaviour)
public:
    void Jump() override {}
    void Crouch(bool) override {}
    void TryToggleCrouch() override {}
    bool IsGrounded() const override { return grounded; }
    bool IsJumping() const override { return jumping; }
    bool IsCrouching() const override { return false; }
    float GetLastJumpTime() const override { return lastJumpTime; }
    // All three direction multipliers are 1, so they leave whatever they scale unchanged.
    float GetMultiplierForward() const override { return 1; }
    float GetMultiplierSideways() const override { return 1; }
    float GetMultiplierBackwards() const override { return 1; }

    bool grounded = true;
    bool jumping = false;
    float lastJumpTime = 0;
};

class FakeLowerWeapon : public Engine::Kit::LowerWeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeLowerWeapon, Engine::Kit::LowerWeaponBehaviour)
public:
    bool IsLowered() const override { return lowered; }

    // The switch for lowering in these fakes. It flips at once, so easing seen in a test comes
    // from the code under test.
    bool lowered = false;
};

}  // namespace MotionTest
