// The character's actions: firing, reloading, equipping, inspecting, grenades, the knife, and the arms clips'
// events that end them.
#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "player/character/Character.h"

// Turns a rate in shots per minute into a gap in seconds: 600 gives 60 / 600 = 0.1 s, and the next
// shot needs strictly more than that. No weapon, or a rate of 0 or less, means no shot and avoids
// dividing by zero.
bool Character::FireIntervalPassed() const {
    const float rate = _equippedWeapon ? _equippedWeapon->GetRateOfFire() : 0.0f;
    if (rate <= 0) return false;
    return Engine::Time::GameTime() - _lastShotTime > 60.0 / rate;
}

// Checks neither permission nor interval; both callers do so first.
void Character::Fire() {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    if (!weapon) return;
    ++_shotsFired;
    _lastShotTime = Engine::Time::GameTime();
    // The scope's spread multiplier counts only while aiming; from the hip it is 1.
    const float spread =
        _flags.aiming && _equippedWeaponScope ? _equippedWeaponScope->GetMultiplierSpread() : 1.0f;
    weapon->Fire(spread);
    if (_characterAnimator && _layerOverlay >= 0) _characterAnimator->CrossFade("Fire", 0.05f, _layerOverlay);
    // Ammunition is asked for after the shot, so the bolt is worked only if a round remains, while
    // the shot that empties the weapon can start the automatic reload instead.
    if (weapon->IsBoltAction() && weapon->HasAmmunition()) UpdateBolt(true);
    if (!weapon->HasAmmunition() && weapon->GetAutomaticallyReloadOnEmpty())
        StartRoutine(TryReloadAutomatic());
}

// Stamps the shot time like a real shot, but leaves the burst count and the weapon alone.
void Character::FireEmpty() {
    _lastShotTime = Engine::Time::GameTime();
    if (_characterAnimator && _layerOverlay >= 0)
        _characterAnimator->CrossFade("Fire Empty", 0.05f, _layerOverlay);
}

void Character::PlayReloadAnimation() {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    if (!weapon) return;
    // A cycled reload takes precedence over the ammunition check; otherwise the clip depends on
    // whether rounds are left.
    const char* state = weapon->HasCycledReload() ? "Reload Open"
                        : weapon->HasAmmunition() ? "Reload"
                                                  : "Reload Empty";
    if (_characterAnimator) {
        if (_layerActions >= 0) _characterAnimator->Play(state, _layerActions, 0.0f);
        _characterAnimator->SetBool("Reloading", true);
    }
    // Stays raised until AnimationEndedReload or ClearActionFlags, and the permission rules read
    // it meanwhile.
    _flags.reloading = true;
    weapon->Reload();
}

// A routine lets Fire return at once while the reload waits for the weapon's own delay.
Engine::Routine Character::TryReloadAutomatic() {
    const float delay = _equippedWeapon ? _equippedWeapon->GetAutomaticallyReloadOnEmptyDelay() : 0.0f;
    co_await Engine::WaitForSeconds{delay};
    PlayReloadAnimation();
}

// The inventory switches only after the old weapon has been put away. A weapon that is already
// holstered skips the wait and goes straight to the draw.
Engine::Routine Character::Equip(int index) {
    if (!_flags.holstered) {
        _flags.holstering = true;
        SetHolstered(true);
        // The holster clip's end event clears it (or ShowWeapon / ResetAll do, straight away).
        co_await Engine::WaitUntil{[this] { return !_flags.holstering; }};
    }
    SetHolstered(false);
    // Tries the lookup again in case OnStart has not found the layer.
    if (_layerHolster < 0) _layerHolster = ArmsLayer("Layer Holster");
    if (_characterAnimator && _layerHolster >= 0) _characterAnimator->Play("Unholster", _layerHolster, 0.0f);
    if (_inventory) _inventory->Equip(index);
    // Must follow the inventory's Equip, since it reads the newly equipped weapon.
    RefreshWeaponSetup();
}

// Caches the equipped weapon and its parts and gives the arms that weapon's clips. With no
// inventory or no equipped weapon it returns before changing anything.
void Character::RefreshWeaponSetup() {
    if (!_inventory) return;
    Engine::Kit::WeaponBehaviour* weapon = _inventory->GetEquipped();
    if (!weapon) return;
    _equippedWeapon = weapon;
    if (_characterAnimator) _characterAnimator->SetOverrides(weapon->GetAnimatorOverrides());
    _weaponAttachmentManager = weapon->GetAttachmentManager();
    if (!_weaponAttachmentManager) return;
    _equippedWeaponScope = _weaponAttachmentManager->GetEquippedScope();
    _equippedWeaponMagazine = _weaponAttachmentManager->GetEquippedMagazine();
}

void Character::Inspect() {
    _flags.inspecting = true;
    if (_characterAnimator && _layerActions >= 0)
        _characterAnimator->CrossFade("Inspect", 0.0f, _layerActions);
}

// Only starts the clips; the grenade is spawned and counted later, by the Grenade event. The two
// arms have separate layers and blend times, and an absent layer is skipped.
void Character::PlayGrenadeThrow() {
    _flags.throwingGrenade = true;
    if (!_characterAnimator) return;
    const int left = ArmsLayer("Layer Actions Arm Left");
    const int right = ArmsLayer("Layer Actions Arm Right");
    if (left >= 0) _characterAnimator->CrossFade("Grenade Throw", 0.15f, left);
    if (right >= 0) _characterAnimator->CrossFade("Grenade Throw", 0.05f, right);
}

// Starts the stab without dealing damage, which waits for SetActiveKnife.
void Character::PlayMelee() {
    _flags.meleeing = true;
    if (!_characterAnimator) return;
    const int left = ArmsLayer("Layer Actions Arm Left");
    const int right = ArmsLayer("Layer Actions Arm Right");
    if (left >= 0) _characterAnimator->CrossFade("Knife Attack", 0.05f, left);
    if (right >= 0) _characterAnimator->CrossFade("Knife Attack", 0.05f, right);
}

// --- Events of the arms clips ---

void Character::EjectCasing() {
    if (_equippedWeapon) _equippedWeapon->EjectCasing();
}

void Character::FillAmmunition(int amount) {
    if (_equippedWeapon) _equippedWeapon->FillAmmunition(amount);
}

void Character::SetSlideBack(int back) {
    if (_equippedWeapon) _equippedWeapon->SetSlideBack(back);
}

void Character::SetActiveMagazine(int active) {
    if (_equippedWeaponMagazine) _equippedWeaponMagazine->GetGameObject().SetActive(active != 0);
}

// Damage needs both the knife appearing and a stab in progress, so showing it at another time, or
// after the flags were cleared, hurts nobody.
void Character::SetActiveKnife(int active) {
    if (_knife) _knife->SetActive(active != 0);
    // The knife comes out at the stab's hit moment.
    if (active != 0 && _flags.meleeing) MeleeHit();
}

// The sweep returns one hit, so a stab damages at most one handler, looked up on the object of the
// collider it met. With the defaults the sphere's centre travels 1.5 and its front reaches 1.5 +
// 0.3 = 1.8 ahead of the eye.
void Character::MeleeHit() {
    if (!_cameraWorld || _meleeDamage <= 0) return;
    const Engine::Transform& eye = _cameraWorld->GetTransform();
    // The player's own capsule holds the camera; a sweep ignores what it starts inside.
    const auto hit = Engine::Physics::SphereCast(eye.Position(), _meleeRadius, eye.Forward(), _meleeRange);
    if (!hit || !hit->collider) return;
    if (DamageHandler* handler = hit->collider->GetGameObject().GetBehaviour<DamageHandler>())
        MyCombat::DealPlayerDamage(*handler, _meleeDamage);
}

void Character::Grenade() {
    if (!_grenadeTemplate || !_cameraWorld) return;
    // Counted after the checks above, so a missing template or camera uses up no grenade. An
    // unlimited supply leaves the count as it was.
    if (!_grenadesUnlimited) --_grenadeCount;
    const Engine::Transform& eye = _cameraWorld->GetTransform();
    Engine::World::Current()->Instantiate(
        *_grenadeTemplate, eye.Position() + eye.Forward() * _grenadeSpawnOffset, eye.Rotation());
}
