/*
 * Gives kit code a character and an inventory whose state a test dictates. The test assigns the
 * camera, the inventory and the equipped weapon by hand, and code under test reaches the weapon by
 * asking the character for its inventory and that for its equipped weapon. Queries without a field
 * behind them return fixed idle answers: not running, not aiming, no shots fired. Nothing here
 * changes its own state, so answers stay the same until the test writes a field.
 */
#pragma once
// A character for kit tests: every query answers from a public field, every animation event is ignored.
#include "engine/weaponkit/KitInterfaces.h"

namespace Engine::Kit::Testing {

class FakeCharacter : public CharacterBehaviour {
    ENGINE_BEHAVIOUR(FakeCharacter, CharacterBehaviour)
public:
    bool cursorLocked = true;
    Vector2 look{0, 0};
    Vector2 movement{0, 0};
    // Plain pointers without ownership: the test keeps the targets alive for as long as the
    // character may be asked for them.
    Render::SceneCamera* cameraWorld = nullptr;
    InventoryBehaviour* inventory = nullptr;

    int GetShotsFired() const override { return 0; }
    bool IsLowered() const override { return false; }
    Render::SceneCamera* GetCameraWorld() const override { return cameraWorld; }
    Render::SceneCamera* GetCameraDepth() const override { return nullptr; }
    InventoryBehaviour* GetInventory() const override { return inventory; }
    int GetGrenadesCurrent() const override { return 0; }
    int GetGrenadesTotal() const override { return 0; }
    bool IsRunning() const override { return false; }
    bool IsHolstered() const override { return false; }
    bool IsCrouching() const override { return false; }
    bool IsReloading() const override { return false; }
    bool IsThrowingGrenade() const override { return false; }
    bool IsMeleeing() const override { return false; }
    bool IsAiming() const override { return false; }
    bool IsCursorLocked() const override { return cursorLocked; }
    bool IsTutorialTextVisible() const override { return false; }
    Vector2 GetInputMovement() const override { return movement; }
    Vector2 GetInputLook() const override { return look; }
    // The interface returns a reference, so the list has to be a member that outlives the call.
    // Both clip queries share it, and it stays empty.
    const std::vector<Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const override { return _clips; }
    const std::vector<Audio::ClipAsset*>& GetAudioClipsMelee() const override { return _clips; }
    bool IsInspecting() const override { return false; }
    bool IsHoldingButtonFire() const override { return false; }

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

/// An inventory holding one weapon (or none).
class FakeInventory : public InventoryBehaviour {
    ENGINE_BEHAVIOUR(FakeInventory, InventoryBehaviour)
public:
    WeaponBehaviour* equipped = nullptr;

    void Init(int) override {}
    // Ignores the slot and changes nothing; the answer is whatever the test put in the field.
    WeaponBehaviour* Equip(int) override { return equipped; }
    WeaponBehaviour* GetEquipped() const override { return equipped; }
    // The index and the count both follow from the pointer: a weapon means slot 0 of 1, null means
    // slot -1 of 0.
    int GetEquippedIndex() const override { return equipped ? 0 : -1; }
    int GetNextIndex() const override { return 0; }
    int GetLastIndex() const override { return 0; }
    int GetCount() const override { return equipped ? 1 : 0; }
};

}  // namespace Engine::Kit::Testing
