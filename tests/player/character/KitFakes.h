/*
 * Gives the character tests a weapon kit without real weapons, ammunition logic or physics. The
 * inventory finds the weapons among its children, a weapon finds its attachment manager on its own
 * object, and the manager finds scope and magazine from there. Tests write the public fields to
 * choose what the character is told, and read counters and logs to see what it did. Answers
 * without a field are fixed constants or null.
 */
#pragma once
// Small stand-ins for the weapon kit's pieces, with every answer settable and every call counted.
#include "engine/core/GameObject.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>
#include <vector>

namespace CharacterTests {

class FakeScope : public Engine::Kit::ScopeBehaviour {
    ENGINE_BEHAVIOUR(FakeScope, Engine::Kit::ScopeBehaviour)
public:
    void OnAim() override { ++aims; }
    void OnAimStop() override { ++aimStops; }
    // Scales the look while aiming: at 0.5, a mouse move of 40 becomes 20.
    float GetMultiplierMouseSensitivity() const override { return sensitivity; }
    float GetMultiplierSpread() const override { return spread; }
    float GetSwayMultiplier() const override { return 1; }
    Engine::Vector3 GetOffsetAimingLocation() const override { return {0, 0, 0}; }
    Engine::Vector3 GetOffsetAimingRotation() const override { return {0, 0, 0}; }
    Engine::UI::Sprite* GetSprite() const override { return nullptr; }

    int aims = 0, aimStops = 0;
    float sensitivity = 0.5f, spread = 0.25f;
};

class FakeMagazine : public Engine::Kit::MagazineBehaviour {
    ENGINE_BEHAVIOUR(FakeMagazine, Engine::Kit::MagazineBehaviour)
public:
    Engine::UI::Sprite* GetSprite() const override { return nullptr; }
};

class FakeAttachments : public Engine::Kit::WeaponAttachmentManagerBehaviour {
    ENGINE_BEHAVIOUR(FakeAttachments, Engine::Kit::WeaponAttachmentManagerBehaviour)
public:
    // Searched for at each call and not cached, so the answer follows changes to the weapon's
    // children.
    Engine::Kit::ScopeBehaviour* GetEquippedScope() const override {
        return GetGameObject().GetBehaviourInChildren<FakeScope>(true);
    }
    // The same scope again, so no test can tell the default scope from a fitted one.
    Engine::Kit::ScopeBehaviour* GetEquippedScopeDefault() const override { return GetEquippedScope(); }
    Engine::Kit::MagazineBehaviour* GetEquippedMagazine() const override {
        return GetGameObject().GetBehaviourInChildren<FakeMagazine>(true);
    }
    Engine::Kit::AttachmentBehaviour* GetEquippedLaser() const override { return nullptr; }
    Engine::Kit::AttachmentBehaviour* GetEquippedGrip() const override { return nullptr; }
    Engine::Kit::AttachmentBehaviour* GetEquippedMuzzle() const override { return nullptr; }
};

class FakeWeapon : public Engine::Kit::WeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeWeapon, Engine::Kit::WeaponBehaviour)
public:
    bool IsAutomatic() const override { return automatic; }
    float GetRateOfFire() const override { return rateOfFire; }
    bool HasAmmunition() const override { return current > 0; }
    // Not an equality, so a weapon holding more than its total is full as well.
    bool IsFull() const override { return current >= total; }
    // This and the next answer are fixed: a full weapon refuses to reload, and so does an aimed
    // one if the caller asks.
    bool CanReloadWhenFull() const override { return false; }
    bool CanReloadAimed() const override { return false; }
    bool HasCycledReload() const override { return cycledReload; }
    bool IsBoltAction() const override { return boltAction; }
    bool GetAutomaticallyReloadOnEmpty() const override { return autoReload; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return autoReloadDelay; }
    int GetAmmunitionTotal() const override { return total; }
    int GetAmmunitionCurrent() const override { return current; }
    // Takes a round without checking, so at 0 the count would go to -1. The caller has to ask
    // HasAmmunition first, and a test that ends at exactly 0 shows that it did. The size of
    // spreads is the number of shots.
    void Fire(float spreadMultiplier) override {
        --current;
        spreads.push_back(spreadMultiplier);
    }
    // Only counts the call. The rounds come back through FillAmmunition, so a test can run one
    // reload after another with the same count.
    void Reload() override { ++reloads; }
    void EjectCasing() override {}
    // The requested amount is ignored and the weapon is filled to its total.
    void FillAmmunition(int) override { current = total; }
    void SetSlideBack(int) override {}
    Engine::Animation::Animator* GetAnimator() const override { return nullptr; }
    const std::string& GetAnimatorOverrides() const override { return overrides; }
    Engine::Kit::WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override {
        return GetBehaviour<FakeAttachments>();
    }
    float GetFieldOfViewMultiplierAim() const override { return aimFov; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return aimFovWeapon; }
    const Engine::Kit::WeaponAnimationData* GetWeaponAnimationData() const override { return nullptr; }
    Engine::UI::Sprite* GetSpriteBody() const override { return nullptr; }

    bool automatic = false, cycledReload = false, boltAction = false, autoReload = false;
    // The two aim multipliers differ so that tests can tell the cameras apart: 100 * 0.8 = 80 for
    // the world and 55 * 0.9 = 49.5 for the weapon.
    float rateOfFire = 600, autoReloadDelay = 0.5f, aimFov = 0.8f, aimFovWeapon = 0.9f;
    int total = 30, current = 30, reloads = 0;
    std::vector<float> spreads;
    std::string overrides;
};

/// Weapons are the children of its object carrying a FakeWeapon, in order.
class FakeInventory : public Engine::Kit::InventoryBehaviour {
    ENGINE_BEHAVIOUR(FakeInventory, Engine::Kit::InventoryBehaviour)
public:
    void Init(int equippedAtStart) override;
    Engine::Kit::WeaponBehaviour* Equip(int index) override;
    // Before the first successful Equip the index is -1, for which Weapon returns null.
    Engine::Kit::WeaponBehaviour* GetEquipped() const override { return Weapon(_equipped); }
    int GetEquippedIndex() const override { return _equipped; }
    // Wraps around: with two weapons, 1 leads to 0, and the starting -1 leads to 0 as well. The
    // test for a zero count prevents a modulo by zero.
    int GetNextIndex() const override { return GetCount() ? (_equipped + 1) % GetCount() : -1; }
    // The count is added before the modulo because C++ keeps the sign of a negative operand. With
    // two weapons, slot 0 gives (0 + 2 - 1) % 2 = 1.
    int GetLastIndex() const override { return GetCount() ? (_equipped + GetCount() - 1) % GetCount() : -1; }
    int GetCount() const override { return static_cast<int>(Weapons().size()); }
    FakeWeapon* Weapon(int index) const;
    // Successful equips in order, repeats included; a refused index is not logged.
    std::vector<int> equips;

private:
    std::vector<FakeWeapon*> Weapons() const;
    // A position among the children that carry a FakeWeapon, not a child index; -1 means nothing
    // equipped.
    int _equipped = -1;
};

class FakeMovement : public Engine::Kit::MovementBehaviour {
    ENGINE_BEHAVIOUR(FakeMovement, Engine::Kit::MovementBehaviour)
public:
    void Jump() override { ++jumps; }
    void Crouch(bool c) override { crouching = c; }
    // Toggles without any condition, just as IsGrounded always answers true, so crouching is never
    // refused here.
    void TryToggleCrouch() override { crouching = !crouching; }
    bool IsGrounded() const override { return true; }
    bool IsJumping() const override { return false; }
    bool IsCrouching() const override { return crouching; }
    float GetLastJumpTime() const override { return 0; }
    float GetMultiplierForward() const override { return 1; }
    float GetMultiplierSideways() const override { return 1; }
    float GetMultiplierBackwards() const override { return 1; }

    int jumps = 0;
    bool crouching = false;
};

}  // namespace CharacterTests
