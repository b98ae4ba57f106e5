#pragma once
// Weapon attachments and the manager that tells which ones a weapon carries. Each attachment is a behaviour
// on a child object of the weapon with the sprite the weapon icon shows. The manager takes the authored
// attachment of each kind, or else the first active one of that kind among its object's children; the scope
// in use falls back to the authored default scope (iron sights) when there is no other.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

namespace Engine::Kit {

class Scope : public ScopeBehaviour {
    ENGINE_BEHAVIOUR(Scope, ScopeBehaviour)
public:
    UI::Sprite* GetSprite() const override { return _sprite; }
    /// Shows the scope overlay (if authored) while aiming.
    void OnAim() override;
    void OnAimStop() override;
    float GetMultiplierMouseSensitivity() const override { return _multiplierMouseSensitivity; }
    float GetMultiplierSpread() const override { return _multiplierSpread; }
    float GetSwayMultiplier() const override { return _multiplierSway; }
    Vector3 GetOffsetAimingLocation() const override { return _offsetAimingLocation; }
    Vector3 GetOffsetAimingRotation() const override { return _offsetAimingRotation; }

private:
    UI::Sprite* _sprite = nullptr;
    float _multiplierMouseSensitivity = 0.8f;
    float _multiplierSpread = 0.1f;
    float _multiplierSway = 0.5f;
    Vector3 _offsetAimingLocation{0.0f};
    Vector3 _offsetAimingRotation{0.0f};
    Ref<GameObject> _scopeOverlay;
};

class Magazine : public MagazineBehaviour {
    ENGINE_BEHAVIOUR(Magazine, MagazineBehaviour)
public:
    UI::Sprite* GetSprite() const override { return _sprite; }

private:
    UI::Sprite* _sprite = nullptr;
};

class Laser : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(Laser, AttachmentBehaviour)
public:
    UI::Sprite* GetSprite() const override { return _sprite; }

private:
    UI::Sprite* _sprite = nullptr;
};

class Grip : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(Grip, AttachmentBehaviour)
public:
    UI::Sprite* GetSprite() const override { return _sprite; }

private:
    UI::Sprite* _sprite = nullptr;
};

class Muzzle : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(Muzzle, AttachmentBehaviour)
public:
    UI::Sprite* GetSprite() const override { return _sprite; }

private:
    UI::Sprite* _sprite = nullptr;
};

class WeaponAttachmentManager : public WeaponAttachmentManagerBehaviour {
    ENGINE_BEHAVIOUR(WeaponAttachmentManager, WeaponAttachmentManagerBehaviour)
public:
    void OnCreate() override;

    ScopeBehaviour* GetEquippedScope() const override;
    ScopeBehaviour* GetEquippedScopeDefault() const override { return _scopeDefault.Get(); }
    MagazineBehaviour* GetEquippedMagazine() const override { return _magazine.Get(); }
    AttachmentBehaviour* GetEquippedLaser() const override { return _laser.Get(); }
    AttachmentBehaviour* GetEquippedGrip() const override { return _grip.Get(); }
    AttachmentBehaviour* GetEquippedMuzzle() const override { return _muzzle.Get(); }

private:
    Ref<ScopeBehaviour> _scopeDefault;
    Ref<ScopeBehaviour> _scope;
    Ref<MagazineBehaviour> _magazine;
    Ref<AttachmentBehaviour> _laser;
    Ref<AttachmentBehaviour> _grip;
    Ref<AttachmentBehaviour> _muzzle;
};

}  // namespace Engine::Kit
