#pragma once
// The gun of a shooter NPC: an attack is a burst of projectiles fired at a target with a random spread,
// followed by a cool-down. Attacks asked for during a burst or a cool-down are ignored, not queued.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

class AudioPlayer3D;
class MyWeaponInfo;

namespace MyWeapon {

class Weapon : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Weapon, Engine::Behaviour)
public:
    /// Starts a burst at `target`; its first shot is fired inside this call.
    void Attack(Engine::Transform* target);
    /// Ends the burst (if any) without AttackEndEvent and starts a full cool-down.
    void ForceStop();
    void SetDelay();
    void OnFrame() override;
    /// Neither attacking nor cooling down.
    bool IsReady() const { return !_isAttackProgress && !_isDelay; }

    /// Raised when a burst has fired all its shots.
    Engine::Event<> AttackEndEvent;
    /// Raised after each shot.
    Engine::Event<> ShotFireEvent;

private:
    Engine::Routine AttackRoutine();
    /// False when the target is gone (the burst has been stopped then).
    bool Shot();

    const MyWeaponInfo* _weaponInfo = nullptr;
    Engine::Ref<Engine::Transform> _muzzleTransform;
    Engine::Ref<Engine::GameObject> _muzzleFlashFX;
    Engine::Ref<AudioPlayer3D> _fireShotSoundPlayer;

    Engine::Ref<Engine::Transform> _target;
    bool _isAttackProgress = false;
    bool _isDelay = false;
    float _delayTimer = 0;
    Engine::RoutineHandle _attackRoutine;
};

}  // namespace MyWeapon
