/*
 * Turns recorded input into what the arms show each frame. Input handlers store held buttons and
 * axes or start an action; OnFrame then derives aiming and running, fires automatic weapons, feeds
 * the arms animator and finally sets both cameras' fields of view from the smoothed results. The
 * action flags are the state shared by all of this: actions raise them, clip events or
 * ClearActionFlags lower them, and the CharacterRules checks read them to decide what may start
 * next. Missing references such as the animator, a camera or the weapon are tolerated by skipping
 * the step or using a neutral value.
 */
#include "player/character/Character.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/render/behaviours/SceneCamera.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(Character) {
    using C = Character;
    // These are the authored members only; run-time state such as the flags, alphas and cached
    // weapon parts is not registered.
    t.Field("lowerWeapon", &C::_lowerWeapon)
        .Field("weaponIndexEquippedAtStart", &C::_weaponIndexEquippedAtStart)
        .Field("inventory", &C::_inventory)
        .Field("grenadesUnlimited", &C::_grenadesUnlimited)
        .Count("grenadeTotal", &C::_grenadeTotal)
        .Field("grenadeSpawnOffset", &C::_grenadeSpawnOffset)
        .Field("grenadeTemplate", &C::_grenadeTemplate)
        .Field("knife", &C::_knife)
        .Field("meleeDamage", &C::_meleeDamage)
        .Field("meleeRange", &C::_meleeRange)
        .Field("meleeRadius", &C::_meleeRadius)
        .Field("cameraWorld", &C::_cameraWorld)
        .Field("cameraDepth", &C::_cameraDepth)
        .Field("dampTimeTurning", &C::_dampTimeTurning)
        .Field("dampTimeLocomotion", &C::_dampTimeLocomotion)
        .Field("dampTimeAiming", &C::_dampTimeAiming)
        .Field("runningInterpolationSpeed", &C::_runningInterpolationSpeed)
        .Field("aimingSpeedMultiplier", &C::_aimingSpeedMultiplier)
        .Field("characterAnimator", &C::_characterAnimator)
        .Field("fieldOfView", &C::_fieldOfView)
        .Field("fieldOfViewRunningMultiplier", &C::_fieldOfViewRunningMultiplier)
        .Field("fieldOfViewWeapon", &C::_fieldOfViewWeapon)
        .Field("audioClipsMelee", &C::_audioClipsMelee)
        .Field("audioClipsGrenadeThrow", &C::_audioClipsGrenadeThrow)
        .Field("holdToRun", &C::_holdToRun)
        .Field("holdToAim", &C::_holdToAim);
    // The arms clips' events.
    t.Method("EjectCasing", &C::EjectCasing)
        .Method("FillAmmunition", &C::FillAmmunition)
        .Method("Grenade", &C::Grenade)
        .Method("SetActiveMagazine", &C::SetActiveMagazine)
        .Method("AnimationEndedBolt", &C::AnimationEndedBolt)
        .Method("AnimationEndedReload", &C::AnimationEndedReload)
        .Method("AnimationEndedGrenadeThrow", &C::AnimationEndedGrenadeThrow)
        .Method("AnimationEndedMelee", &C::AnimationEndedMelee)
        .Method("AnimationEndedInspect", &C::AnimationEndedInspect)
        .Method("AnimationEndedHolster", &C::AnimationEndedHolster)
        .Method("SetSlideBack", &C::SetSlideBack)
        .Method("SetActiveKnife", &C::SetActiveKnife);
    // The game's operations, for authored callbacks.
    t.Method("HideWeapon", &C::HideWeapon)
        .Method("ShowWeapon", &C::ShowWeapon)
        .Method("ResetAll", &C::ResetAll)
        .Method("EquipWeapon", &C::EquipWeapon);
}

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Closes `fraction` of the remaining gap, so the approach slows near the target. With speed 12 and
// a frame of 1/60 s the fraction is 0.2, taking 0 to 0.2, then 0.36, then 0.488 on the way to 1.
// The clamp makes a long frame (0.1 s gives 1.2) land on the target instead of overshooting.
float MoveToward(float current, float target, float fraction) {
    return current + (target - current) * Clamp01(fraction);
}

}  // namespace

// --- Lifecycle ---

void Character::OnCreate() {
    _cursorLocked = true;
    _movementBehaviour = GetBehaviour<Engine::Kit::MovementBehaviour>();
    // The inventory must choose its starting weapon before RefreshWeaponSetup asks it for the
    // equipped one.
    if (_inventory) _inventory->Init(_weaponIndexEquippedAtStart);
    RefreshWeaponSetup();
    BindInput();
}

void Character::OnEnable() {
    ClearActionFlags();
}

void Character::OnStart() {
    // The running count starts from the authored total; only the count goes down as grenades are
    // thrown.
    _grenadeCount = _grenadeTotal;
    if (_knife) _knife->SetActive(false);
    // Layer indices are looked up once here and stay -1 without an animator, which the playing
    // code checks before using them.
    _layerHolster = ArmsLayer("Layer Holster");
    _layerActions = ArmsLayer("Layer Actions");
    _layerOverlay = ArmsLayer("Layer Overlay");
}

void Character::OnFrame() {
    // Aiming is settled before running because CanRun reads the same flags and must see this
    // frame's value. Holding the button is only a wish: once the rules forbid aiming the flag
    // drops, and it returns by itself if the button is still held.
    _flags.aiming = _holdingButtonAim && CanAim();
    _running = _holdingButtonRun && CanRun();

    // The scope hears only about changes, found by comparing with last frame's value, so
    // `_wasAiming` must not be updated before this point.
    if (_equippedWeaponScope) {
        if (_flags.aiming && !_wasAiming) _equippedWeaponScope->OnAim();
        if (!_flags.aiming && _wasAiming) _equippedWeaponScope->OnAimStop();
    }

    // Automatic weapons fire while held; semi-automatic ones fire from the action's performed phase.
    if (_holdingButtonFire) {
        Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
        if (weapon && CanPlayAnimationFire() && weapon->HasAmmunition() && weapon->IsAutomatic()) {
            // Waiting out the interval between shots keeps the burst count; a weapon that is
            // missing, blocked, empty or not automatic resets it.
            if (FireIntervalPassed()) Fire();
        } else {
            _shotsFired = 0;
        }
    }

    UpdateAnimator();
    // Reads back the animator's damped value rather than the flag, so the fields of view zoom in
    // step with the arms. It has to follow UpdateAnimator to pick up this frame's value.
    if (_characterAnimator) _aimingAlpha = _characterAnimator->GetFloat("Aiming");

    const float dt = Engine::Time::DeltaTime();
    _crouchingAlpha = MoveToward(_crouchingAlpha, IsCrouching() ? 1.0f : 0.0f, dt * 12.0f);
    _runningAlpha = MoveToward(_runningAlpha, _running ? 1.0f : 0.0f, dt * _runningInterpolationSpeed);

    UpdateFieldsOfView();
    _wasAiming = _flags.aiming;
}

// Blends each base field of view towards its aimed value by the aiming alpha; without a weapon the
// multipliers are 1 and aiming changes nothing. For a base of 100 and an aim multiplier of 0.8,
// half aimed gives 100 + (80 - 100) * 0.5 = 90. Running scales only the world camera: fully
// running with the default 1.05 turns that 90 into 94.5.
void Character::UpdateFieldsOfView() {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    const float aimWorld = weapon ? weapon->GetFieldOfViewMultiplierAim() : 1.0f;
    const float aimWeapon = weapon ? weapon->GetFieldOfViewMultiplierAimWeapon() : 1.0f;
    const float aiming = Clamp01(_aimingAlpha);
    if (_cameraWorld) {
        const float running = 1.0f + (_fieldOfViewRunningMultiplier - 1.0f) * Clamp01(_runningAlpha);
        _cameraWorld->fieldOfView =
            running * (_fieldOfView + (_fieldOfView * aimWorld - _fieldOfView) * aiming);
    }
    if (_cameraDepth)
        _cameraDepth->fieldOfView =
            _fieldOfViewWeapon + (_fieldOfViewWeapon * aimWeapon - _fieldOfViewWeapon) * aiming;
}

void Character::UpdateAnimator() {
    Engine::Animation::Animator* arms = _characterAnimator.Get();
    if (!arms) return;
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    Engine::Kit::MovementBehaviour* movement = _movementBehaviour.Get();

    // Nothing left to load: the reload ends early on both animators.
    if (weapon && arms->GetBool("Reloading") &&
        weapon->GetAmmunitionTotal() - weapon->GetAmmunitionCurrent() <= 0) {
        // Only the animator parameters end here; `_flags.reloading` stays set until the clip's end
        // event or ClearActionFlags lowers it.
        arms->SetBool("Reloading", false);
        if (Engine::Animation::Animator* own = weapon->GetAnimator()) own->SetBool("Reloading", false);
    }

    const float dt = Engine::Time::DeltaTime();
    // Moving backwards has a negative y, which the clamp turns into no lean at all.
    arms->SetFloat("Leaning Forward", Clamp01(_axisMovement.y), 0.5f, dt);
    // The sum of both axes is capped at 1, so a diagonal of (0.7, 0.7), which adds up to 1.4,
    // counts as full movement.
    arms->SetFloat("Movement", std::min(std::abs(_axisMovement.x) + std::abs(_axisMovement.y), 1.0f),
                   _dampTimeLocomotion, dt);
    arms->SetFloat("Turning", std::abs(_axisLook.x), _dampTimeTurning, dt);
    arms->SetFloat("Horizontal", _axisMovement.x, _dampTimeLocomotion, dt);
    arms->SetFloat("Vertical", _axisMovement.y, _dampTimeLocomotion, dt);
    arms->SetFloat("Aiming", _flags.aiming ? 1.0f : 0.0f, _dampTimeAiming, dt);
    // Off the ground, or with no movement behaviour, this rate is damped towards 0.
    arms->SetFloat("Play Rate Locomotion", movement && movement->IsGrounded() ? 1.0f : 0.0f, 0.2f, dt);
    arms->SetFloat("Play Rate Locomotion Forward", movement ? movement->GetMultiplierForward() : 1.0f, 0.2f,
                   dt);
    arms->SetFloat("Play Rate Locomotion Sideways", movement ? movement->GetMultiplierSideways() : 1.0f, 0.2f,
                   dt);
    arms->SetFloat("Play Rate Locomotion Backwards", movement ? movement->GetMultiplierBackwards() : 1.0f,
                   0.2f, dt);

    arms->SetFloat("Aiming Speed Multiplier", _aimingSpeedMultiplier);
    arms->SetBool("Aim", _flags.aiming);
    arms->SetBool("Running", _running);
    arms->SetBool("Crouching", IsCrouching());
}

// Gives -1 when there is no animator, so callers test for an index of at least 0 before playing a
// state.
int Character::ArmsLayer(std::string_view name) const {
    return _characterAnimator ? _characterAnimator->GetLayerIndex(name) : -1;
}

// --- What the kit reads ---

bool Character::IsLowered() const {
    return _lowerWeapon && _lowerWeapon->IsLowered();
}

bool Character::IsCrouching() const {
    return _movementBehaviour && _movementBehaviour->IsCrouching();
}

// --- Permissions ---

bool Character::CanPlayAnimationReload() const {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    // With no weapon both answers are false and the rule may still agree; PlayReloadAnimation then
    // returns before changing anything.
    return CharacterRules::CanReload(_flags, weapon && weapon->IsFull(),
                                     weapon && weapon->CanReloadWhenFull());
}

bool Character::CanPlayAnimationGrenadeThrow() const {
    return CharacterRules::CanThrowGrenade(_flags, _grenadesUnlimited, _grenadeCount);
}

bool Character::CanAim() const {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    return CharacterRules::CanAim(_flags, weapon && weapon->CanReloadAimed());
}

bool Character::CanRun() const {
    Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
    return CharacterRules::CanRun(_flags, {.crouching = IsCrouching(),
                                           .holdingFire = _holdingButtonFire,
                                           .hasAmmunition = weapon && weapon->HasAmmunition(),
                                           .moveX = _axisMovement.x,
                                           .moveY = _axisMovement.y});
}

// --- The game's operations ---

void Character::ClearActionFlags() {
    _flags.aiming = false;
    _flags.bolting = false;
    _flags.holstered = false;
    _flags.reloading = false;
    _flags.inspecting = false;
    _flags.throwingGrenade = false;
    _flags.meleeing = false;
    _flags.holstering = false;
}

void Character::HideWeapon() {
    ClearActionFlags();
    // Set after the clearing, which would otherwise wipe it.
    _flags.holstering = true;
    SetHolstered(true);
}

// Unlike HideWeapon this leaves `holstering` down, so the rules do not wait for a clip to end.
void Character::ShowWeapon() {
    ClearActionFlags();
    SetHolstered(false);
}

void Character::ResetAll() {
    ClearActionFlags();
}

void Character::EquipWeapon(int index) {
    // Clearing lowers `holstered` as well, so Equip goes through its holster-and-wait branch. The
    // slot already in hand is not skipped here, unlike in the input handlers.
    ClearActionFlags();
    StartRoutine(Equip(index));
}

// Keeps the flag and the animator's parameter equal; AnimationEndedBolt comes through here too, so
// both fall together.
void Character::UpdateBolt(bool value) {
    _flags.bolting = value;
    if (_characterAnimator) _characterAnimator->SetBool("Bolt Action", value);
}

// Records the resting state only. Callers that must wait for the clip raise `holstering`
// themselves.
void Character::SetHolstered(bool value) {
    _flags.holstered = value;
    if (_characterAnimator) _characterAnimator->SetBool("Holstered", value);
}
