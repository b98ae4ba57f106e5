/*
 * Fires bursts at a target. Attack starts a routine that takes one Shot after another with a wait
 * after each, and SetDelay then begins the pause that OnFrame counts down. A lost target ends the
 * burst early through ForceStop. The two flags _isAttackProgress and _isDelay say which phase the
 * gun is in, so each way out of a burst has to set both.
 */
#include "combat/Weapon.h"

#include "audio/AudioPlayer3D.h"
#include "combat/MyProjectile.h"
#include "combat/ProjectileInfo.h"
#include "combat/WeaponInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "frame/MyUtility.h"

#include <random>

ENGINE_REGISTER(MyWeapon::Weapon) {
    t.Field("_weaponInfo", &MyWeapon::Weapon::_weaponInfo)
        .Field("_muzzleTransform", &MyWeapon::Weapon::_muzzleTransform)
        .Field("_muzzleFlashFX", &MyWeapon::Weapon::_muzzleFlashFX)
        .Field("_fireShotSoundPlayer", &MyWeapon::Weapon::_fireShotSoundPlayer);
}

namespace MyWeapon {

namespace {

/// A uniformly random point inside the unit sphere, drawn from the world's generator.
Engine::Vector3 InsideUnitSphere() {
    std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
    std::mt19937& random = StaticFunctions::Random();
    for (;;) {
        Engine::Vector3 p(coordinate(random), coordinate(random), coordinate(random));
        // Points of the cube outside the sphere are drawn again: (0.9, 0.9, 0) has squared length
        // 1.62 and is rejected. About half the draws pass, and those stay evenly spread.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace

void Weapon::Attack(Engine::Transform* target) {
    if (!IsReady()) return;
    if (!_weaponInfo) {
        Engine::Log::Error("MyWeapon::Weapon on \"{}\" has no weapon info; it cannot attack",
                           GetGameObject().Path());
        return;
    }
    _target = target;
    // Set before the routine starts, so that a stop during its first shot is not overwritten.
    _isAttackProgress = true;
    _attackRoutine = StartRoutine(AttackRoutine());
}

void Weapon::ForceStop() {
    // An early stop costs the full delay too, but raises no AttackEndEvent.
    _isDelay = true;
    _delayTimer = _weaponInfo ? _weaponInfo->AttackDelay() : 0;
    _isAttackProgress = false;
    StopRoutine(_attackRoutine);
}

void Weapon::SetDelay() {
    _isDelay = true;
    _delayTimer = _weaponInfo ? _weaponInfo->AttackDelay() : 0;
}

void Weapon::OnFrame() {
    if (_isAttackProgress || !_isDelay) return;
    _delayTimer -= Engine::Time::DeltaTime();
    // Even a delay of 0 lasts until the next frame update, where the flag is cleared.
    if (_delayTimer <= 0) _isDelay = false;
}

Engine::Routine Weapon::AttackRoutine() {
    for (int i = 0; i < _weaponInfo->AttackShotsCount(); ++i) {
        // The failed shot has already set the delay and cleared the progress flag, so the routine
        // just leaves.
        if (!Shot()) co_return;
        // The last shot is followed by this wait as well: 3 shots at 0.2 seconds take 0.6 before
        // the delay begins.
        co_await MyUtility::GetWait(_weaponInfo->FireDelay());
    }
    SetDelay();
    _isAttackProgress = false;
    AttackEndEvent.Raise();
}

bool Weapon::Shot() {
    Engine::Transform* target = _target.Get();
    if (!target) {
        ForceStop();
        return false;
    }
    const Engine::Vector3 spreadPoint = InsideUnitSphere();
    const float spread = _weaponInfo->Spread();
    // The coordinates stay within -1 and 1, so the spread is the largest turn about either axis:
    // 0.5 and -0.2 with a spread of 4 turn by 2 and -0.8.
    const Engine::Quaternion spreadRotation =
        Engine::Math::Euler({spreadPoint.x * spread, spreadPoint.y * spread, 0});

    // Without an authored muzzle the gun's own object is the shot origin.
    Engine::Transform& muzzle = _muzzleTransform ? *_muzzleTransform.Get() : GetTransform();
    const Engine::Vector3 origin = muzzle.Position();
    const Engine::Vector3 aim = Engine::Math::Normalized(target->Position() - origin);
    const Engine::Quaternion look = Engine::Math::LookRotation(spreadRotation * aim);

    const ProjectileInfo* info = _weaponInfo->ProjectileInfo();
    // A shot that makes no projectile still returns true below, so the burst keeps its timing.
    if (!info || !info->ProjectileTemplate()) {
        Engine::Log::Error(
            "MyWeapon::Weapon on \"{}\": its weapon info names no projectile template; shot not fired",
            GetGameObject().Path());
    } else if (Engine::GameObject* projectile =
                   Engine::World::Current()->Instantiate(*info->ProjectileTemplate(), origin, look)) {
        if (MyProjectile* bullet = projectile->GetBehaviour<MyProjectile>()) {
            // The pose comes first, as Init takes the flight direction from it.
            bullet->SetTransform(origin, look);
            bullet->Init(info, _weaponInfo->ProjectileImpulse());
        } else {
            Engine::Log::Error("MyWeapon::Weapon on \"{}\": the projectile template has no MyProjectile",
                               GetGameObject().Path());
        }
    }

    if (Engine::GameObject* flash = _muzzleFlashFX.Get()) {
        flash->SetActive(true);
        Engine::Ref<Engine::GameObject> flashRef = flash;
        // Half the fire delay puts the flash out before the next shot lights it: 0.1 seconds of
        // 0.2. The captured reference is tested because the flash may be gone by then.
        Engine::Tween::After(_weaponInfo->FireDelay() * 0.5f, [flashRef] {
            if (Engine::GameObject* f = flashRef.Get()) f->SetActive(false);
        }).BindTo(*this);
    }
    if (AudioPlayer3D* sound = _fireShotSoundPlayer.Get()) sound->Play();
    ShotFireEvent.Raise();
    return true;
}

}  // namespace MyWeapon
