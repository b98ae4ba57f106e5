#pragma once
// Stand-ins for kit tests: every query answers from a public field, every action and animation event is
// ignored.
#include "engine/weaponkit/KitInterfaces.h"

namespace Engine::Kit::Testing {

class FakeCharacter : public CharacterBehaviour {
    ENGINE_BEHAVIOUR(FakeCharacter, CharacterBehaviour)
public:
    bool cursorLocked = true;
    Vector2 look{0, 0};
    Vector2 movement{0, 0};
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
    WeaponBehaviour* Equip(int) override { return equipped; }
    WeaponBehaviour* GetEquipped() const override { return equipped; }
    int GetEquippedIndex() const override { return equipped ? 0 : -1; }
    int GetNextIndex() const override { return 0; }
    int GetLastIndex() const override { return 0; }
    int GetCount() const override { return equipped ? 1 : 0; }
};

/// A weapon showing a body sprite, with an attachment manager.
class FakeWeapon : public WeaponBehaviour {
    ENGINE_BEHAVIOUR(FakeWeapon, WeaponBehaviour)
public:
    UI::Sprite* spriteBody = nullptr;
    WeaponAttachmentManagerBehaviour* attachments = nullptr;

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
    int GetAmmunitionTotal() const override { return 30; }
    int GetAmmunitionCurrent() const override { return 30; }
    void Fire(float) override {}
    void Reload() override {}
    void EjectCasing() override {}
    void FillAmmunition(int) override {}
    void SetSlideBack(int) override {}
    Animation::Animator* GetAnimator() const override { return nullptr; }
    const std::string& GetAnimatorOverrides() const override { return _overrides; }
    WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override { return attachments; }
    float GetFieldOfViewMultiplierAim() const override { return 1; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return 1; }
    const WeaponAnimationData* GetWeaponAnimationData() const override { return nullptr; }
    UI::Sprite* GetSpriteBody() const override { return spriteBody; }

private:
    std::string _overrides;
};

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

class FakeScope : public ScopeBehaviour {
    ENGINE_BEHAVIOUR(FakeScope, ScopeBehaviour)
public:
    UI::Sprite* sprite = nullptr;
    UI::Sprite* GetSprite() const override { return sprite; }
    void OnAim() override {}
    void OnAimStop() override {}
    float GetMultiplierMouseSensitivity() const override { return 1; }
    float GetMultiplierSpread() const override { return 1; }
    float GetSwayMultiplier() const override { return 1; }
    Vector3 GetOffsetAimingLocation() const override { return {0, 0, 0}; }
    Vector3 GetOffsetAimingRotation() const override { return {0, 0, 0}; }
};

class FakeAttachmentManager : public WeaponAttachmentManagerBehaviour {
    ENGINE_BEHAVIOUR(FakeAttachmentManager, WeaponAttachmentManagerBehaviour)
public:
    ScopeBehaviour* scope = nullptr;
    ScopeBehaviour* scopeDefault = nullptr;
    MagazineBehaviour* magazine = nullptr;
    AttachmentBehaviour* laser = nullptr;
    AttachmentBehaviour* grip = nullptr;
    AttachmentBehaviour* muzzle = nullptr;

    ScopeBehaviour* GetEquippedScope() const override { return scope; }
    ScopeBehaviour* GetEquippedScopeDefault() const override { return scopeDefault; }
    MagazineBehaviour* GetEquippedMagazine() const override { return magazine; }
    AttachmentBehaviour* GetEquippedLaser() const override { return laser; }
    AttachmentBehaviour* GetEquippedGrip() const override { return grip; }
    AttachmentBehaviour* GetEquippedMuzzle() const override { return muzzle; }
};

}  // namespace Engine::Kit::Testing
