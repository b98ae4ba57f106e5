#pragma once
// A first-person gun: magazine and reserve, firing a shot of one or more projectiles from its muzzle socket
// with a random spread, reloading through the arms' animation events, ejecting casings, a short muzzle flash
// and its sounds on the AudioSource of its object. When to fire (rate of fire, automatic reloads) is the
// character's decision; the weapon only exposes the settings.
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <algorithm>
#include <string>

namespace Engine {
class Template;
class Transform;
}  // namespace Engine
namespace Engine::Audio {
class AudioSource;
}

namespace Engine::Kit {

class Weapon : public WeaponBehaviour {
    ENGINE_BEHAVIOUR(Weapon, WeaponBehaviour)
public:
    void OnCreate() override;
    /// A holstered weapon takes its flash down with it (its routine ends there).
    void OnDisable() override;

    bool IsAutomatic() const override { return _automatic; }
    float GetRateOfFire() const override { return _rateOfFire; }
    bool HasAmmunition() const override { return GetAmmunitionCurrent() > 0; }
    bool IsFull() const override { return GetAmmunitionCurrent() >= _ammunitionTotal; }
    bool CanReloadWhenFull() const override { return _canReloadWhenFull; }
    bool CanReloadAimed() const override { return _canReloadAimed; }
    bool HasCycledReload() const override { return _cycledReload; }
    bool IsBoltAction() const override { return _boltAction; }
    bool GetAutomaticallyReloadOnEmpty() const override { return _automaticallyReloadOnEmpty; }
    float GetAutomaticallyReloadOnEmptyDelay() const override { return _automaticallyReloadOnEmptyDelay; }
    int GetAmmunitionTotal() const override { return _ammunitionTotal; }
    /// A weapon that was never shown yet holds a full magazine.
    int GetAmmunitionCurrent() const override { return _loaded ? _ammunitionCurrent : _ammunitionTotal; }
    /// Rounds carried beyond the magazine; -1 when unlimited.
    int GetAmmunitionReserve() const { return _loaded ? _reserveCurrent : std::max(_ammunitionReserve, -1); }
    int GetShotCount() const { return _shotCount; }
    /// Largest deviation of a projectile from the muzzle's forward direction, in degrees (before
    /// multipliers).
    float GetSpread() const { return _spread; }
    float GetProjectileImpulse() const { return _projectileImpulse; }

    void Fire(float spreadMultiplier = 1.0f) override;
    void Reload() override;
    void EjectCasing() override;
    void FillAmmunition(int amount) override;
    void SetSlideBack(int back) override;

    Animation::Animator* GetAnimator() const override;
    const std::string& GetAnimatorOverrides() const override { return _animatorOverrides; }
    WeaponAttachmentManagerBehaviour* GetAttachmentManager() const override;
    float GetFieldOfViewMultiplierAim() const override { return _fieldOfViewMultiplierAim; }
    float GetFieldOfViewMultiplierAimWeapon() const override { return _fieldOfViewMultiplierAimWeapon; }
    const WeaponAnimationData* GetWeaponAnimationData() const override { return _animationData; }
    UI::Sprite* GetSpriteBody() const override { return _spriteBody; }

protected:
    /// Called for every projectile a shot creates, already placed at the muzzle and facing its direction.
    /// The kit's own: a kit Projectile on it is launched at `impulse` metres per second.
    virtual void OnProjectileCreated(GameObject* projectile, float impulse);

private:
    /// Where a shot from `origin` heads: at what the holder's world camera looks at, so the gun's pose in
    /// the hands never takes shots off the crosshair; along the muzzle when nobody holds it.
    Quaternion AimFrom(const Vector3& origin, const Quaternion& muzzleRotation) const;
    /// The child at `path`, or the weapon's own transform when the path is empty or names nothing.
    Transform& Socket(const std::string& path) const;
    void PlaySound(const Audio::ClipAsset* clip);
    Routine HideMuzzleFlash(double at);
    /// Takes the authored magazine and reserve, once.
    void Load();

    bool _automatic = false;
    float _rateOfFire = 600;
    int _ammunitionTotal = 30;
    int _ammunitionReserve = -1;
    bool _cycledReload = false;
    bool _boltAction = false;
    bool _canReloadWhenFull = true;
    bool _canReloadAimed = true;
    bool _automaticallyReloadOnEmpty = false;
    float _automaticallyReloadOnEmptyDelay = 0.25f;
    int _shotCount = 1;
    float _spread = 0.25f;
    float _projectileImpulse = 400;
    Template* _projectileTemplate = nullptr;
    std::string _socketMuzzle;
    std::string _socketEjection;
    Template* _casingTemplate = nullptr;
    /// Sideways speed a casing leaves the ejection port with (m/s), and how long it stays (s).
    float _casingEjectionSpeed = 2;
    float _casingLifetime = 5;
    Ref<GameObject> _muzzleFlash;
    float _muzzleFlashTime = 0.05f;
    const Audio::ClipAsset* _audioClipFire = nullptr;
    const Audio::ClipAsset* _audioClipFireEmpty = nullptr;
    const Audio::ClipAsset* _audioClipReload = nullptr;
    const Audio::ClipAsset* _audioClipReloadEmpty = nullptr;
    const Audio::ClipAsset* _audioClipCasing = nullptr;
    float _fieldOfViewMultiplierAim = 0.9f;
    float _fieldOfViewMultiplierAimWeapon = 0.7f;
    std::string _animatorOverrides;
    const WeaponAnimationData* _animationData = nullptr;
    UI::Sprite* _spriteBody = nullptr;

    int _ammunitionCurrent = 0;
    int _reserveCurrent = -1;
    bool _loaded = false;
    double _muzzleFlashHideAt = 0;
    bool _toldNoProjectile = false;
    mutable Ref<Audio::AudioSource> _audioSource;
};

}  // namespace Engine::Kit
