#pragma once
// The first-person weapon kit's contracts: the character that owns the arms, its inventory, the weapons and
// their attachments, the movement on the capsule controller and the weapon lowering. The kit's concrete
// behaviours (Weapon, Inventory, Movement, ...) implement these; the game's first-person character implements
// CharacterBehaviour. Everything that reads another piece goes through these bases, so tests can stand fakes
// in for any of them.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace Engine {
class GameObject;
namespace Render {
class SceneCamera;
}
namespace UI {
class Sprite;
}
namespace Audio {
class ClipAsset;
}
namespace Animation {
class Animator;
}
}  // namespace Engine

namespace Engine::Kit {

class InventoryBehaviour;
class WeaponBehaviour;
class WeaponAnimationData;  // motion/MotionData.h

/// The arms-and-gun character the rest of the kit reads (movement, look, motions, interface).
class CharacterBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(CharacterBehaviour, Behaviour)
public:
    virtual int GetShotsFired() const = 0;
    virtual bool IsLowered() const = 0;
    virtual Render::SceneCamera* GetCameraWorld() const = 0;
    virtual Render::SceneCamera* GetCameraDepth() const = 0;
    virtual InventoryBehaviour* GetInventory() const = 0;
    virtual int GetGrenadesCurrent() const = 0;
    virtual int GetGrenadesTotal() const = 0;
    virtual bool IsRunning() const = 0;
    virtual bool IsHolstered() const = 0;
    virtual bool IsCrouching() const = 0;
    virtual bool IsReloading() const = 0;
    virtual bool IsThrowingGrenade() const = 0;
    virtual bool IsMeleeing() const = 0;
    virtual bool IsAiming() const = 0;
    virtual bool IsCursorLocked() const = 0;
    virtual bool IsTutorialTextVisible() const = 0;
    virtual Vector2 GetInputMovement() const = 0;
    virtual Vector2 GetInputLook() const = 0;
    virtual const std::vector<Audio::ClipAsset*>& GetAudioClipsGrenadeThrow() const = 0;
    virtual const std::vector<Audio::ClipAsset*>& GetAudioClipsMelee() const = 0;
    virtual bool IsInspecting() const = 0;
    virtual bool IsHoldingButtonFire() const = 0;

    // Animation events of the arms clips.
    virtual void EjectCasing() = 0;
    virtual void FillAmmunition(int amount) = 0;
    virtual void Grenade() = 0;
    virtual void SetActiveMagazine(int active) = 0;
    virtual void AnimationEndedBolt() = 0;
    virtual void AnimationEndedReload() = 0;
    virtual void AnimationEndedGrenadeThrow() = 0;
    virtual void AnimationEndedMelee() = 0;
    virtual void AnimationEndedInspect() = 0;
    virtual void AnimationEndedHolster() = 0;
    virtual void SetSlideBack(int back) = 0;
    virtual void SetActiveKnife(int active) = 0;
};

/// Weapons are children of the rig; a weapon's slot is its index among them.
class InventoryBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(InventoryBehaviour, Behaviour)
public:
    /// Collects the weapons and equips `equippedAtStart` (clamped into range), hiding the others.
    virtual void Init(int equippedAtStart = 0) = 0;
    /// Shows slot `index` and hides the rest; returns the weapon now equipped (null when out of range).
    virtual WeaponBehaviour* Equip(int index) = 0;
    virtual WeaponBehaviour* GetEquipped() const = 0;
    /// -1 before anything is equipped.
    virtual int GetEquippedIndex() const = 0;
    /// Wrapping slot after / before the equipped one.
    virtual int GetNextIndex() const = 0;
    virtual int GetLastIndex() const = 0;
    virtual int GetCount() const = 0;
};

class ScopeBehaviour;
class MagazineBehaviour;
class AttachmentBehaviour;

/// The attachments a weapon carries: the scope in use (the default one when none other), magazine, laser,
/// grip and muzzle.
class WeaponAttachmentManagerBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(WeaponAttachmentManagerBehaviour, Behaviour)
public:
    virtual ScopeBehaviour* GetEquippedScope() const = 0;
    virtual ScopeBehaviour* GetEquippedScopeDefault() const = 0;
    virtual MagazineBehaviour* GetEquippedMagazine() const = 0;
    virtual AttachmentBehaviour* GetEquippedLaser() const = 0;
    virtual AttachmentBehaviour* GetEquippedGrip() const = 0;
    virtual AttachmentBehaviour* GetEquippedMuzzle() const = 0;
};

/// A part that shows on the weapon and in its icon.
class AttachmentBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(AttachmentBehaviour, Behaviour)
public:
    virtual UI::Sprite* GetSprite() const = 0;
};

class MagazineBehaviour : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(MagazineBehaviour, AttachmentBehaviour)
};

class ScopeBehaviour : public AttachmentBehaviour {
    ENGINE_BEHAVIOUR(ScopeBehaviour, AttachmentBehaviour)
public:
    virtual void OnAim() = 0;
    virtual void OnAimStop() = 0;
    virtual float GetMultiplierMouseSensitivity() const = 0;
    virtual float GetMultiplierSpread() const = 0;
    virtual float GetSwayMultiplier() const = 0;
    /// Added to the item's aiming offsets while aiming through this scope.
    virtual Vector3 GetOffsetAimingLocation() const = 0;
    virtual Vector3 GetOffsetAimingRotation() const = 0;
};

class WeaponBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(WeaponBehaviour, Behaviour)
public:
    virtual bool IsAutomatic() const = 0;
    /// Shots per minute.
    virtual float GetRateOfFire() const = 0;
    virtual bool HasAmmunition() const = 0;
    virtual bool IsFull() const = 0;
    virtual bool CanReloadWhenFull() const = 0;
    virtual bool CanReloadAimed() const = 0;
    /// One cartridge at a time ("Reload Open" and cycles).
    virtual bool HasCycledReload() const = 0;
    virtual bool IsBoltAction() const = 0;
    virtual bool GetAutomaticallyReloadOnEmpty() const = 0;
    virtual float GetAutomaticallyReloadOnEmptyDelay() const = 0;
    /// Rounds the weapon holds when full, and rounds in it now.
    virtual int GetAmmunitionTotal() const = 0;
    virtual int GetAmmunitionCurrent() const = 0;

    /// Creates the shot's projectiles from the weapon's template with spread × `spreadMultiplier`.
    virtual void Fire(float spreadMultiplier = 1.0f) = 0;
    virtual void Reload() = 0;
    virtual void EjectCasing() = 0;
    /// Adds `amount` rounds (0: fill up) from the reserve.
    virtual void FillAmmunition(int amount) = 0;
    virtual void SetSlideBack(int back) = 0;

    virtual Animation::Animator* GetAnimator() const = 0;
    /// The arms' override set for this weapon (an override-set file); empty: the controller's own clips.
    virtual const std::string& GetAnimatorOverrides() const = 0;
    virtual WeaponAttachmentManagerBehaviour* GetAttachmentManager() const = 0;
    virtual float GetFieldOfViewMultiplierAim() const = 0;
    virtual float GetFieldOfViewMultiplierAimWeapon() const = 0;
    virtual const WeaponAnimationData* GetWeaponAnimationData() const = 0;
    virtual UI::Sprite* GetSpriteBody() const = 0;
};

/// First-person movement on the capsule character controller of the same object.
class MovementBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(MovementBehaviour, Behaviour)
public:
    virtual void Jump() = 0;
    virtual void Crouch(bool crouching) = 0;
    virtual void TryToggleCrouch() = 0;
    virtual bool IsGrounded() const = 0;
    virtual bool IsJumping() const = 0;
    virtual bool IsCrouching() const = 0;
    /// Game time of the last jump.
    virtual float GetLastJumpTime() const = 0;
    virtual float GetMultiplierForward() const = 0;
    virtual float GetMultiplierSideways() const = 0;
    virtual float GetMultiplierBackwards() const = 0;
};

/// Lowers the weapon when something stands right in front of it.
class LowerWeaponBehaviour : public Behaviour {
    ENGINE_BEHAVIOUR(LowerWeaponBehaviour, Behaviour)
public:
    virtual bool IsLowered() const = 0;
};

}  // namespace Engine::Kit
