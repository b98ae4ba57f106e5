/*
 * Replaces the character, weapon, inventory, attachments, movement and lowering that kit code
 * talks to, so that each can be driven from a test. Data flows two ways: the test writes state
 * fields that the queries hand back, and code under test calls actions whose traces, such as
 * spreads, equips, aims and jumps, the test reads afterwards. The objects do not find each other:
 * the test or scene links the character to its inventory and a weapon to its attachment manager.
 * The inventory is the exception, as it can gather weapons from its child objects.
 */
#pragma once
// Stand-ins for kit tests: every query answers from a public field the test sets, and the actions a test
// checks are counted or recorded there; the other actions and the animation events are ignored.
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>
#include <vector>

namespace Engine::Kit::Testing {

// Holds no logic linking its states: running, aiming and holding fire can all be true at once, and
// a test that wants them exclusive has to set them so.
class FakeCharacter : public CharacterBehaviour {
    ENGINE_BEHAVIOUR(FakeCharacter, CharacterBehaviour)
public:
    int shotsFired = 0;
    // Grenade() does nothing, so this count does not fall on a throw; a test lowers it itself.
    int grenadesCurrent = 0;
    int grenadesTotal = 0;
    bool running = false;
    bool aiming = false;
    bool holdingFire = false;
    bool cursorLocked = true;
    Vector2 look{0, 0};
    Vector2 movement{0, 0};
    // These pointers are not owned, so their targets must outlive any query made through the
    // character.
    Render::SceneCamera* cameraWorld = nullptr;
    InventoryBehaviour* inventory = nullptr;

    int GetShotsFired() const override { return shotsFired; }
    // This and the other fixed answers below describe a character that is busy with nothing, so
    // code under test is not held back by a reload, a melee or a holstered weapon.
    bool IsLowered() const override { return false; }
    Render::SceneCamera* GetCameraWorld() const override { return cameraWorld; }
    Render::SceneCamera* GetCameraDepth() const override { return nullptr; }
    InventoryBehaviour* GetInventory() const override { return inventory; }
    int GetGrenadesCurrent() const override { return grenadesCurrent; }
    int GetGrenadesTotal() const override { return grenadesTotal; }
    bool IsRunning() const override { return running; }
    bool IsHolstered() const override { return false; }
    bool IsCrouching() const override { return false; }
    bool IsReloading() const override { return false; }
    bool IsThrowingGrenade() const override { return false; }
    bool IsMeleeing() const override { return false; }
    bool IsAiming() const override { return aiming; }
    bool IsCursorLocked() const override { return cursorLocked; }
    bool IsTutorialTextVisible() const override { return false; }
    Vector2 GetInputMovement() const override { return movement; }
    Vector2 GetInputLook() const override { return look; }
    // The interface wants a reference, so an empty member list serves both clip queries; a
    // temporary would dangle.
    const std::vector<Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const override { return _clips; }
    const std::vector<Audio::ClipAsset*>& GetAudioClipsMelee() const override { return _clips; }
    bool IsInspecting() const override { return false; }
    bool IsHoldingButtonFire() const override { return holdingFire; }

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

private:
    std::vector<Audio::ClipAsset*> _clips;
};

/// A gun whose rounds count down as it fires; every multiplier and switch is a field (the ones scenes set
/// are registered: "automatic", "rateOfFire", "cycledReload", "total", "current", "aimFov", "aimFovWeapon",
/// "attachments").
class FakeWeapon : public WeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeWeapon, WeaponBehaviour)
public:
    bool automatic = false, cycledReload = false, boltAction = false, autoReload = false;
    float rateOfFire = 600, autoReloadDelay = 0, aimFov = 1, aimFovWeapon = 1;
    int total = 30, current = 30;
    // Counts requests alone. Reload leaves the rounds as they are, so a test that needs a full
    // magazine afterwards calls FillAmmunition or sets current.
    int reloads = 0;
    std::vector<float> spreads;  // the spread multiplier of every shot
    std::string overrides;
    // Null until the test supplies data; the weapon does not own it, so the data must outlive the
    // weapon's use.
    const WeaponAnimationData* animationData = nullptr;
    UI::Sprite* spriteBody = nullptr;
    Ref<WeaponAttachmentManagerBehaviour> attachments;

    bool IsAutomatic() const override { return automatic; }
    float GetRateOfFire() const override { return rateOfFire; }
    bool HasAmmunition() const override { return current > 0; }
    // At or above the total counts as full, so a test may set current beyond total and still get
    // true.
    bool IsFull() const override { return current >= total; }
    bool CanReloadWhenFull() const override { return false; }
    bool CanReloadAimed() const override { return false; }
    bool HasCycledReload() const override { return cycledReload; }
    bool IsBoltAction() const override { return boltAction; }
    bool GetAutomaticallyReloadOnEmpty() const override { return autoReload; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return autoReloadDelay; }
    int GetAmmunitionTotal() const override { return total; }
    int GetAmmunitionCurrent() const override { return current; }
    // Does not check for rounds: firing at 0 leaves -1, and HasAmmunition stays false. Since each
    // call adds one entry, the size of spreads is the number of shots fired.
    void Fire(float spreadMultiplier) override {
        --current;
        spreads.push_back(spreadMultiplier);
    }
    void Reload() override { ++reloads; }
    void EjectCasing() override {}
    // Ignores the amount asked for and fills to the top: with 5 of 30 rounds left, any argument
    // gives 30.
    void FillAmmunition(int) override { current = total; }
    void SetSlideBack(int) override {}
    Animation::Animator* GetAnimator() const override { return nullptr; }
    // Returned by reference, which is why the text is a member and not built in the call.
    const std::string& GetAnimatorOverrides() const override { return overrides; }
    WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override { return attachments.Get(); }
    float GetFieldOfViewMultiplierAim() const override { return aimFov; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return aimFovWeapon; }
    const WeaponAnimationData* GetWeaponAnimationData() const override { return animationData; }
    UI::Sprite* GetSpriteBody() const override { return spriteBody; }
};

/// Holds `weapons` in order, or when the test lists none, the FakeWeapons on its object's direct children
/// (like the kit's inventory). Equipping shows the chosen weapon, hides the rest and records the slot.
class FakeInventory : public InventoryBehaviour {
    ENGINE_BEHAVIOUR(FakeInventory, InventoryBehaviour)
public:
    // Takes precedence over the child objects as soon as it holds one entry. The pointers are not
    // owned and are used without a null check when equipping, so each must point to a live weapon.
    std::vector<FakeWeapon*> weapons;
    int equipped = -1;        // the equipped slot; -1 holds nothing
    std::vector<int> equips;  // every slot equipped, in order

    void Init(int equippedAtStart) override;
    WeaponBehaviour* Equip(int index) override;
    // Looks the slot up again on each call, so -1, or a slot that no longer exists, gives null.
    WeaponBehaviour* GetEquipped() const override { return Weapon(equipped); }
    int GetEquippedIndex() const override { return equipped; }
    // Wraps past the end: with three weapons, slot 2 leads to (2 + 1) % 3 = 0, and -1 leads to
    // slot 0. The count is tested first because a remainder by zero is undefined.
    int GetNextIndex() const override { return GetCount() ? (equipped + 1) % GetCount() : -1; }
    // The count is added before 1 is taken off so that slot 0 does not go negative: with three
    // weapons it gives (0 + 3 - 1) % 3 = 2.
    int GetLastIndex() const override { return GetCount() ? (equipped + GetCount() - 1) % GetCount() : -1; }
    int GetCount() const override { return static_cast<int>(Weapons().size()); }
    FakeWeapon* Weapon(int index) const;

private:
    std::vector<FakeWeapon*> Weapons() const;
};

// One type serves for laser, grip and muzzle alike, since the manager holds all three through the
// same base.
class FakeAttachment : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(FakeAttachment, AttachmentBehaviour)
public:
    UI::Sprite* sprite = nullptr;
    UI::Sprite* GetSprite() const override { return sprite; }
};

class FakeMagazine : public MagazineBehaviour {
    ENGINE_BEHAVIOUR(FakeMagazine, MagazineBehaviour)
public:
    UI::Sprite* sprite = nullptr;
    UI::Sprite* GetSprite() const override { return sprite; }
};

/// A scope counting its aim starts and stops ("sensitivity" and "spread" are registered for scenes).
class FakeScope : public ScopeBehaviour {
    ENGINE_BEHAVIOUR(FakeScope, ScopeBehaviour)
public:
    UI::Sprite* sprite = nullptr;
    // Counted apart, so a test can check that starts and stops pair up: while one aim is held,
    // aims is one ahead of aimStops.
    int aims = 0, aimStops = 0;
    float sensitivity = 1, spread = 1, swayMultiplier = 1;
    Vector3 aimingLocation{0, 0, 0};
    Vector3 aimingRotation{0, 0, 0};

    UI::Sprite* GetSprite() const override { return sprite; }
    void OnAim() override { ++aims; }
    void OnAimStop() override { ++aimStops; }
    float GetMultiplierMouseSensitivity() const override { return sensitivity; }
    float GetMultiplierSpread() const override { return spread; }
    float GetSwayMultiplier() const override { return swayMultiplier; }
    Vector3 GetOffsetAimingLocation() const override { return aimingLocation; }
    Vector3 GetOffsetAimingRotation() const override { return aimingRotation; }
};

/// The equipped parts, each a field scenes may set by id.
class FakeAttachmentManager : public WeaponAttachmentManagerBehaviour {
    ENGINE_BEHAVIOUR(FakeAttachmentManager, WeaponAttachmentManagerBehaviour)
public:
    Ref<ScopeBehaviour> scope;
    Ref<ScopeBehaviour> scopeDefault;
    Ref<MagazineBehaviour> magazine;
    Ref<AttachmentBehaviour> laser;
    Ref<AttachmentBehaviour> grip;
    Ref<AttachmentBehaviour> muzzle;

    // The equipped scope and the default scope are separate fields, with no fallback from one to
    // the other; a test that needs both sets both.
    ScopeBehaviour* GetEquippedScope() const override { return scope.Get(); }
    ScopeBehaviour* GetEquippedScopeDefault() const override { return scopeDefault.Get(); }
    MagazineBehaviour* GetEquippedMagazine() const override { return magazine.Get(); }
    AttachmentBehaviour* GetEquippedLaser() const override { return laser.Get(); }
    AttachmentBehaviour* GetEquippedGrip() const override { return grip.Get(); }
    AttachmentBehaviour* GetEquippedMuzzle() const override { return muzzle.Get(); }
};

/// Movement that only remembers: jumps are counted, crouching is whatever was last asked.
class FakeMovement : public MovementBehaviour {
    ENGINE_BEHAVIOUR(FakeMovement, MovementBehaviour)
public:
    // Jump and Crouch leave these two and lastJumpTime alone, so a test that wants the character
    // airborne sets them itself.
    bool grounded = true;
    bool jumping = false;
    bool crouching = false;
    float lastJumpTime = 0;
    int jumps = 0;

    void Jump() override { ++jumps; }
    // The request is granted at once, without looking at grounded or at room overhead.
    void Crouch(bool c) override { crouching = c; }
    // Flips on each call, so two calls in a row end where they began.
    void TryToggleCrouch() override { crouching = !crouching; }
    bool IsGrounded() const override { return grounded; }
    bool IsJumping() const override { return jumping; }
    bool IsCrouching() const override { return crouching; }
    float GetLastJumpTime() const override { return lastJumpTime; }
    float GetMultiplierForward() const override { return 1; }
    float GetMultiplierSideways() const override { return 1; }
    float GetMultiplierBackwards() const override { return 1; }
};

// The lowered state lives here alone: FakeCharacter's own IsLowered stays false whatever this
// field says.
class FakeLowerWeapon : public LowerWeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeLowerWeapon, LowerWeaponBehaviour)
public:
    bool lowered = false;
    bool IsLowered() const override { return lowered; }
};

}  // namespace Engine::Kit::Testing
