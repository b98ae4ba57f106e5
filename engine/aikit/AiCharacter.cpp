/*
 * Turns a brain's orders into movement, rotation and animator parameters. MoveTo and StopMoving go
 * straight to the agent, while AimAt only stores a point that OnFrame turns toward frame by frame.
 * OnFrame also copies the agent's speed and the aiming flag to the animator. Die, called directly
 * or through the health's DiedEvent, sets _dead, which ends the frame work and makes later orders
 * to walk, aim, shoot or flinch do nothing. Fallen bodies with a limit share one static list
 * across characters.
 */
#include "engine/aikit/AiCharacter.h"

#include "engine/aikit/KitHealth.h"
#include "engine/animation/Controller.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "engine/physics/behaviours/Collider.h"

#include <algorithm>
#include <cmath>
#include <vector>

ENGINE_REGISTER(Engine::AiKit::AiCharacter) {
    using C = Engine::AiKit::AiCharacter;
    t.Field("animator", &C::_animator)
        .Field("turnSpeed", &C::_turnSpeed)
        .Field("speedDampTime", &C::_speedDampTime)
        .Field("speedParameter", &C::_speedParameter)
        .Field("aimParameter", &C::_aimParameter)
        .Field("shootTrigger", &C::_shootTrigger)
        .Field("hitTrigger", &C::_hitTrigger)
        .Field("deathTrigger", &C::_deathTrigger)
        .Field("removeDelay", &C::_removeDelay)
        .Count("bodyLimit", &C::_bodyLimit);
    t.Method("Die", &C::Die).Method("Hit", &C::Hit).Method("Shoot", &C::Shoot);
}

namespace Engine::AiKit {

namespace {

// Yaw in degrees, measured from +z toward +x and ignoring height: (0, 0, 1) gives 0, (1, 0, 0)
// gives 90 and (-1, 0, 0) gives -90.
float FlatYaw(const Vector3& direction) {
    return std::atan2(direction.x, direction.z) * Math::Rad2Deg;
}

// Oldest first; bodies already gone (removed, or their scene unloaded) drop out on the next look.
std::vector<Ref<GameObject>>& Bodies() {
    static std::vector<Ref<GameObject>> bodies;
    std::erase_if(bodies, [](const Ref<GameObject>& body) { return !body; });
    return bodies;
}

}  // namespace

// The names are hashed once here, so a parameter name changed later has no effect on the animator
// calls.
void AiCharacter::OnCreate() {
    using Animation::HashName;
    _speedHash = HashName(_speedParameter);
    _aimHash = HashName(_aimParameter);
    _shootHash = HashName(_shootTrigger);
    _hitHash = HashName(_hitTrigger);
    _deathHash = HashName(_deathTrigger);
}

// Without a KitHealth nothing is subscribed, and the character falls only when Die is called
// directly.
void AiCharacter::OnStart() {
    _health = GetBehaviour<KitHealth>();
    if (KitHealth* health = _health.Get()) health->DiedEvent.Subscribe<&AiCharacter::Die>(this);
}

Navigation::NavMeshAgent* AiCharacter::Agent() {
    if (!_agent) _agent = GetBehaviour<Navigation::NavMeshAgent>();
    // OnFrame asks for the agent each frame, so the flag keeps a missing one from filling the log.
    if (!_agent && !_reportedNoAgent) {
        _reportedNoAgent = true;
        Log::Error("AiCharacter on \"{}\" has no NavMeshAgent; it cannot walk", GetGameObject().Path());
    }
    return _agent.Get();
}

Animation::Animator* AiCharacter::GetAnimator() {
    if (!_animator) _animator = GetGameObject().GetBehaviourInChildren<Animation::Animator>();
    return _animator.Get();
}

void AiCharacter::MoveTo(const Vector3& point, float speed) {
    if (_dead) return;
    Navigation::NavMeshAgent* agent = Agent();
    if (!agent) return;
    if (agent->Speed() != speed) agent->SetSpeed(speed);
    if (agent->IsStopped()) agent->SetStopped(false);
    agent->SetDestination(point);
}

void AiCharacter::StopMoving() {
    if (Navigation::NavMeshAgent* agent = Agent(); agent && agent->HasDestination()) agent->ResetPath();
}

void AiCharacter::AimAt(const Vector3& point) {
    if (_dead) return;
    _aimPoint = point;
    _aiming = true;
}

void AiCharacter::ClearAim() {
    _aiming = false;
}

bool AiCharacter::IsFacing(const Vector3& point, float toleranceDegrees) const {
    const Vector3 to = point - GetTransform().Position();
    // Closer than a millimetre on the ground plane, as with a point straight overhead, there is no
    // direction to compare, so the point counts as faced.
    if (to.x * to.x + to.z * to.z < 1e-6f) return true;
    // Adding 180 before the wrap and taking it off after gives the shorter signed turn, provided
    // NormalizeAngle returns 0 to 360. For a target at -170 and a facing of 170: -340 + 180 =
    // -160, wrapped to 200, less 180 is 20 degrees rather than -340.
    const float off = Math::NormalizeAngle(FlatYaw(to) - FlatYaw(GetTransform().Forward()) + 180.0f) - 180.0f;
    return std::abs(off) <= toleranceDegrees;
}

void AiCharacter::Shoot() {
    if (Animation::Animator* anim = GetAnimator(); anim && !_dead) anim->SetTrigger(_shootHash);
}

void AiCharacter::Hit() {
    if (Animation::Animator* anim = GetAnimator(); anim && !_dead) anim->SetTrigger(_hitHash);
}

void AiCharacter::Die() {
    if (_dead) return;
    // Set before anything else, so a second call, even one caused by the steps below, returns at
    // once.
    _dead = true;
    _aiming = false;
    if (Navigation::NavMeshAgent* agent = Agent()) agent->SetEnabled(false);
    for (Physics::Collider* collider : GetGameObject().GetBehaviours<Physics::Collider>())
        collider->SetEnabled(false);
    if (Animation::Animator* anim = GetAnimator()) {
        // OnFrame no longer feeds the animator after death, so the walking speed and aim are put
        // to rest here, without damping, or their last values would stay.
        anim->SetFloat(_speedHash, 0.0f);
        anim->SetBool(_aimHash, false);
        anim->SetTrigger(_deathHash);
    }
    if (_removeDelay >= 0) World::Current()->Destroy(&GetGameObject(), _removeDelay);
    if (_bodyLimit < 0) return;
    std::vector<Ref<GameObject>>& bodies = Bodies();
    bodies.emplace_back(&GetGameObject());
    // The list is shared, but the limit is that of the character dying now. With a limit of 2 and
    // A and B lying, the death of C removes A; with a limit of 0 the new body goes too.
    while (static_cast<int>(bodies.size()) > _bodyLimit) {
        World::Current()->Destroy(bodies.front().Get());
        // Erased by hand because the loop condition counts entries; waiting for the clean-up in
        // Bodies() would not shorten the list here.
        bodies.erase(bodies.begin());
    }
}

int AiCharacter::LyingBodies() {
    return static_cast<int>(Bodies().size());
}

void AiCharacter::TurnToward(const Vector3& point, float dt) {
    const Vector3 to = point - GetTransform().Position();
    if (to.x * to.x + to.z * to.z < 1e-6f) return;
    const float current = FlatYaw(GetTransform().Forward());
    const float off = Math::NormalizeAngle(FlatYaw(to) - current + 180.0f) - 180.0f;
    // At 540 degrees per second and a frame of 0.02 s the step is at most 10.8 degrees, so a turn
    // of 30 takes three frames and ends without overshoot. std::clamp needs its low bound not
    // above the high one, so _turnSpeed must not be negative.
    const float step = std::clamp(off, -_turnSpeed * dt, _turnSpeed * dt);
    GetTransform().SetRotation(Math::Euler({0, current + step, 0}));
}

void AiCharacter::OnFrame() {
    if (_dead) return;
    const float dt = Time::DeltaTime();
    Navigation::NavMeshAgent* agent = Agent();
    // Equal flags mean that both the agent and this class would turn the body, or neither would;
    // only then is the agent's setting changed.
    if (agent) {
        // While aiming the character turns itself; otherwise it looks where it walks.
        if (agent->UpdatesRotation() == _aiming) agent->SetUpdatesRotation(!_aiming);
    }
    if (_aiming) TurnToward(_aimPoint, dt);
    if (Animation::Animator* anim = GetAnimator()) {
        // Only ground speed is passed on, so climbing or falling does not speed up the walk, and
        // without an agent it is zero.
        const Vector3 v = agent ? agent->Velocity() : Vector3(0);
        anim->SetFloat(_speedHash, std::sqrt(v.x * v.x + v.z * v.z), _speedDampTime, dt);
        anim->SetBool(_aimHash, _aiming);
    }
}

}  // namespace Engine::AiKit
