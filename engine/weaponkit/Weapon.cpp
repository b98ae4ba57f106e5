/*
 * Fires, reloads and ejects for one weapon, keeping the rounds loaded and the rounds in reserve.
 * Fire spends a round, turns the muzzle's position and the camera's view into an aim, and creates
 * projectiles that OnProjectileCreated launches; the flash and the sound follow. Reload is only
 * heard: the counts change when FillAmmunition is called. Both Fire and FillAmmunition go through
 * Load first, so the counts are set up whichever call comes first.
 */
#include "engine/weaponkit/Weapon.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/ui/Sprite.h"
#include "engine/weaponkit/Projectile.h"
#include "engine/weaponkit/motion/MotionData.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

ENGINE_REGISTER(Engine::Kit::Weapon) {
    using W = Engine::Kit::Weapon;
    t.Field("automatic", &W::_automatic)
        .Count("rateOfFire", &W::_rateOfFire)
        .Count("ammunitionTotal", &W::_ammunitionTotal)
        .Field("ammunitionReserve", &W::_ammunitionReserve)
        .Field("cycledReload", &W::_cycledReload)
        .Field("boltAction", &W::_boltAction)
        .Field("canReloadWhenFull", &W::_canReloadWhenFull)
        .Field("canReloadAimed", &W::_canReloadAimed)
        .Field("automaticallyReloadOnEmpty", &W::_automaticallyReloadOnEmpty)
        .Count("automaticallyReloadOnEmptyDelay", &W::_automaticallyReloadOnEmptyDelay)
        .Count("shotCount", &W::_shotCount)
        .Count("spread", &W::_spread)
        .Field("projectileImpulse", &W::_projectileImpulse)
        .Field("projectileTemplate", &W::_projectileTemplate)
        .Field("socketMuzzle", &W::_socketMuzzle)
        .Field("socketEjection", &W::_socketEjection)
        .Field("casingTemplate", &W::_casingTemplate)
        .Field("casingEjectionSpeed", &W::_casingEjectionSpeed)
        .Count("casingLifetime", &W::_casingLifetime)
        .Field("muzzleFlash", &W::_muzzleFlash)
        .Count("muzzleFlashTime", &W::_muzzleFlashTime)
        .Field("audioClipFire", &W::_audioClipFire)
        .Field("audioClipFireEmpty", &W::_audioClipFireEmpty)
        .Field("audioClipReload", &W::_audioClipReload)
        .Field("audioClipReloadEmpty", &W::_audioClipReloadEmpty)
        .Field("audioClipCasing", &W::_audioClipCasing)
        .Field("fieldOfViewMultiplierAim", &W::_fieldOfViewMultiplierAim)
        .Field("fieldOfViewMultiplierAimWeapon", &W::_fieldOfViewMultiplierAimWeapon)
        .Field("animatorOverrides", &W::_animatorOverrides)
        .Field("animationData", &W::_animationData)
        .Field("spriteBody", &W::_spriteBody);
}

namespace Engine::Kit {

namespace {

/// A rotation turning +z by at most `degrees`, uniform over the cone's cross-section.
Quaternion RandomDeviation(float degrees) {
    if (degrees <= 0) return Quaternion(1, 0, 0, 0);
    std::mt19937& random = World::Current()->Random();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float around = unit(random) * 2.0f * std::numbers::pi_v<float>;
    // The square root spreads shots evenly over the area; without it they would crowd the centre.
    // With 4 degrees, a draw of 0.25 gives 2 degrees, so a quarter of the shots fall within half
    // the angle, which is a quarter of the area.
    const float angle = degrees * std::sqrt(unit(random));
    // The axis lies in the xy plane, at right angles to +z, so the whole angle goes into tilting
    // the shot and none into rolling it.
    return Math::AngleAxis(angle, Vector3(std::cos(around), std::sin(around), 0.0f));
}

}  // namespace

void Weapon::OnCreate() {
    Load();
}

void Weapon::OnDisable() {
    // A weapon hidden in mid-flash would otherwise still have its flash lit when it is shown
    // again.
    if (GameObject* flash = _muzzleFlash.Get()) flash->SetActive(false);
}

void Weapon::Load() {
    // Runs once, so an OnCreate that comes after the first shot does not refill the weapon.
    if (_loaded) return;
    _loaded = true;
    _ammunitionCurrent = _ammunitionTotal;
    // Any negative reserve is stored as -1 and means unlimited: FillAmmunition then neither caps
    // by it nor draws from it.
    _reserveCurrent = _ammunitionReserve < 0 ? -1 : _ammunitionReserve;
}

Transform& Weapon::Socket(const std::string& path) const {
    // An empty path, or one that finds no child, falls back to the weapon's own transform, so
    // callers always get a usable place.
    if (!path.empty())
        if (GameObject* socket = GetGameObject().Find(path)) return socket->GetTransform();
    return GetTransform();
}

void Weapon::PlaySound(const Audio::ClipAsset* clip) {
    if (!clip) return;
    // All the weapon's sounds go through this one source, so each call replaces the clip set
    // before it.
    if (!_audioSource) _audioSource = GetBehaviour<Audio::AudioSource>();
    Audio::AudioSource* source = _audioSource.Get();
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}

void Weapon::Fire(float spreadMultiplier) {
    Load();
    // Rounds are the only limit here; the rate of fire is not checked, so pacing the shots is up
    // to the caller.
    if (_ammunitionCurrent <= 0) return;
    // One round per call, however many projectiles it creates: a shotCount of 8 sends out eight
    // for a single round.
    --_ammunitionCurrent;

    const Transform& muzzle = Socket(_socketMuzzle);
    const Vector3 origin = muzzle.Position();
    const Quaternion aim = AimFrom(origin, muzzle.Rotation());
    // In degrees: a spread of 2 with a multiplier of 0.5 gives a 1 degree cone. A negative
    // multiplier counts as 0, a straight shot.
    const float spread = _spread * std::max(spreadMultiplier, 0.0f);
    // Without a template the round is still spent and the flash and sound still play; the error is
    // logged only once per weapon.
    if (!_projectileTemplate) {
        if (!_toldNoProjectile)
            Log::Error("Engine::Kit::Weapon on \"{}\" has no projectileTemplate; its shots create nothing",
                       GetGameObject().Path());
        _toldNoProjectile = true;
    } else {
        for (int i = 0; i < _shotCount; ++i) {
            // The deviation is on the right of the product, so it acts in the aim's own frame and
            // the cone stays centred on the aim. Each projectile draws its own.
            GameObject* projectile =
                World::Current()->Instantiate(*_projectileTemplate, origin, aim * RandomDeviation(spread));
            if (projectile) OnProjectileCreated(projectile, _projectileImpulse);
        }
    }

    if (GameObject* flash = _muzzleFlash.Get()) {
        flash->SetActive(true);
        // Stored on the weapon and also handed to the routine, which compares the two to learn
        // whether a later shot has happened.
        _muzzleFlashHideAt = Time::GameTime() + _muzzleFlashTime;
        StartRoutine(HideMuzzleFlash(_muzzleFlashHideAt));
    }
    PlaySound(_audioClipFire);
}

Quaternion Weapon::AimFrom(const Vector3& origin, const Quaternion& muzzleRotation) const {
    // The muzzle sits beside the eye, so a shot along the barrel would miss the centre of the
    // view. Without a character or a camera the muzzle's own direction is all there is.
    const CharacterBehaviour* character = GetGameObject().GetBehaviourInParent<CharacterBehaviour>();
    const Render::SceneCamera* camera = character ? character->GetCameraWorld() : nullptr;
    if (!camera) return muzzleRotation;
    // Toward what the view's centre rests on: the nearest thing on the ray that is neither the holder's
    // own body nor a shot still in flight.
    const Transform& eye = camera->GetTransform();
    constexpr float kReach = 1000.0f;
    // Looking at open sky, the shot heads for a point 1000 m ahead of the eye.
    Vector3 target = eye.Position() + eye.Forward() * kReach;
    const GameObject& holder = character->GetGameObject();
    // Climbs the parents, so colliders anywhere below the character count as its own, the weapon's
    // included.
    auto held = [&holder](const GameObject* o) {
        for (; o; o = o->Parent())
            if (o == &holder) return true;
        return false;
    };
    for (const Physics::RaycastHit& hit : Physics::RaycastAll(
             eye.Position(), eye.Forward(), kReach, Physics::AllLayers, Physics::TriggerHandling::Ignore)) {
        const Physics::Collider* collider = hit.collider.Get();
        if (!collider || held(&collider->GetGameObject()) ||
            collider->GetGameObject().GetBehaviour<Projectile>())
            continue;
        target = hit.point;
        break;
    }
    const Vector3 toTarget = target - origin;
    // Squared length: a target within 0.1 mm of the muzzle gives no usable direction to normalise.
    if (glm::dot(toTarget, toTarget) < 1e-8f) return muzzleRotation;
    return Math::LookRotation(glm::normalize(toTarget));
}

Routine Weapon::HideMuzzleFlash(double at) {
    // With a flash time of 0.05 s, shots at 10.00 and 10.03 set hide times 10.05 and 10.08. The
    // first routine wakes, finds 10.05 below 10.08 and leaves; the second turns the flash off.
    co_await WaitForSeconds{_muzzleFlashTime};
    // A later shot keeps the flash up for its own time.
    if (at < _muzzleFlashHideAt) co_return;
    if (GameObject* flash = _muzzleFlash.Get()) flash->SetActive(false);
}

void Weapon::OnProjectileCreated(GameObject* projectile, float impulse) {
    // An object without a Projectile behaviour is still created, but gets no speed here.
    if (Projectile* bullet = projectile->GetBehaviour<Projectile>()) bullet->Launch(impulse);
}

void Weapon::Reload() {
    // The choice depends on the rounds left now, so this has to come before FillAmmunition adds
    // any.
    PlaySound(HasAmmunition() ? _audioClipReload : _audioClipReloadEmpty);
}

void Weapon::FillAmmunition(int amount) {
    Load();
    if (amount < 0) return;
    // Starts from the free room and is then cut by the request and the reserve. With 12 of 30
    // loaded and 10 in reserve, an amount of 0 gives 18, cut to 10: 22 loaded, none in reserve. An
    // amount of 1 gives 13 loaded and 9 in reserve.
    int added = _ammunitionTotal - _ammunitionCurrent;
    if (amount > 0) added = std::min(added, amount);
    if (_reserveCurrent >= 0) added = std::min(added, _reserveCurrent);
    // A full weapon or an empty reserve ends here with both counts untouched.
    if (added <= 0) return;
    _ammunitionCurrent += added;
    if (_reserveCurrent >= 0) _reserveCurrent -= added;
}

void Weapon::EjectCasing() {
    // Comes before the template check, so a weapon without a casing object still makes the sound.
    PlaySound(_audioClipCasing);
    if (!_casingTemplate) return;
    const Transform& socket = Socket(_socketEjection);
    GameObject* casing =
        World::Current()->Instantiate(*_casingTemplate, socket.Position(), socket.Rotation());
    if (!casing) return;
    // Thrown to the socket's right and a little up: a speed of 4 gives 4 m/s sideways and 1 m/s
    // upward. As a velocity change it does not depend on the casing's mass.
    if (auto* body = casing->GetBehaviour<Physics::Rigidbody>())
        body->AddForce((socket.Right() + socket.Up() * 0.25f) * _casingEjectionSpeed,
                       Physics::PushMode::VelocityChange);
    World::Current()->Destroy(casing, _casingLifetime);
}

void Weapon::SetSlideBack(int back) {
    Animation::Animator* animator = GetAnimator();
    if (!animator) return;
    Animation::AnimatorInstance* instance = animator->Instance();
    // Animators that lack this parameter are left alone, so weapons without a slide can receive
    // the same event.
    if (!instance || instance->FindParameter("Slide Back") < 0) return;
    animator->SetBool("Slide Back", back != 0);
}

Animation::Animator* Weapon::GetAnimator() const {
    return GetBehaviour<Animation::Animator>();
}

WeaponAttachmentManagerBehaviour* Weapon::GetAttachmentManager() const {
    return GetBehaviour<WeaponAttachmentManagerBehaviour>();
}

}  // namespace Engine::Kit
