/*
 * Runs a three-state brain in which a timed look decides and every frame acts. Think stores the
 * target, whether it is in sight and the state; OnFrame then moves, aims or fires on those stored
 * results until the next look. Movement goes to AiCharacter, target search to the sensor and shots
 * to the shooter, all found on the same object at start. A death arrives as an event from
 * KitHealth and ends the cycle, since OnFrame returns first thing in the Dead state.
 */
#include "engine/aikit/AiController.h"

#include "engine/aikit/AiCharacter.h"
#include "engine/aikit/KitHealth.h"
#include "engine/aikit/PatrolArea.h"
#include "engine/aikit/Sight.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"

ENGINE_REGISTER(Engine::AiKit::AiController) {
    using C = Engine::AiKit::AiController;
    t.Field("patrolArea", &C::_patrolArea)
        .Field("detectRange", &C::_detectRange)
        .Field("fireRange", &C::_fireRange)
        .Field("patrolSpeed", &C::_patrolSpeed)
        .Field("chaseSpeed", &C::_chaseSpeed)
        .Field("waypointRadius", &C::_waypointRadius)
        .Field("thinkInterval", &C::_thinkInterval)
        .Field("eyeHeight", &C::_eyeHeight)
        .Field("aimTolerance", &C::_aimTolerance)
        .Field("sightBlockers", &C::_sightBlockers)
        .Field("running", &C::_running);
    t.Method("StopStateMachine", &C::StopStateMachine).Method("StartStateMachine", &C::StartStateMachine);
}

namespace Engine::AiKit {

namespace {

float FlatDistance(const Vector3& a, const Vector3& b) {
    return glm::distance(Vector2(a.x, a.z), Vector2(b.x, b.z));
}

}  // namespace

void AiController::OnStart() {
    _character = GetBehaviour<AiCharacter>();
    _health = GetBehaviour<KitHealth>();
    _sensor = GetBehaviour<ITargetSensor>();
    _shooter = GetBehaviour<IShooter>();
    if (!_character)
        Log::Error("AiController on \"{}\" has no AiCharacter; it stays idle", GetGameObject().Path());
    if (!_sensor)
        Log::Error("AiController on \"{}\" has no target sensor; it only patrols", GetGameObject().Path());
    if (KitHealth* health = _health.Get()) {
        health->DiedEvent.Subscribe<&AiController::EnterDead>(this);
        // The subscription covers only deaths still to come, so a character that is already dead
        // at this point has to be put down here.
        if (health->IsDead()) EnterDead();
    }
    // Characters spawned together think in different frames.
    _thinkTimer = 0;
}

// Forgetting the chosen waypoint matters because the old index belongs to another route; the next
// patrol tick picks the nearest one in the new area.
void AiController::SetPatrolArea(PatrolArea* area) {
    _patrolArea = area;
    _waypointChosen = false;
}

// State and target are kept while stopped. The early return keeps a second call from silencing the
// gun again.
void AiController::StopStateMachine() {
    if (!_running) return;
    _running = false;
    if (_shooter) _shooter->StopFiring();
    if (AiCharacter* body = _character.Get()) {
        body->StopMoving();
        body->ClearAim();
    }
}

void AiController::StartStateMachine() {
    if (_running) return;
    _running = true;
    // A zero timer makes the first frame look around before it acts, so a target kept from before
    // the stop is not used unchecked.
    _thinkTimer = 0;
}

Vector3 AiController::Eye() const {
    return GetTransform().Position() + Vector3(0, _eyeHeight, 0);
}

// Dead is final here: nothing in this class leaves it, not even StartStateMachine.
void AiController::EnterDead() {
    if (_state == AiState::Dead) return;
    _state = AiState::Dead;
    _target.reset();
    if (_shooter) _shooter->StopFiring();
    if (AiCharacter* body = _character.Get()) body->Die();
}

void AiController::Think() {
    _target.reset();
    _inSight = false;
    // The sensor searches from the eye, but the detection range is measured between body
    // positions. A nearest hostile beyond the range counts as none.
    if (_sensor)
        if (std::optional<SensedTarget> found = _sensor->FindNearestHostile(Eye());
            found && found->body &&
            glm::distance(found->BodyPosition(), GetTransform().Position()) <= _detectRange)
            _target = std::move(found);
    if (_target) {
        // The result is reused until the next look, so it can be one think interval old. Passing
        // the own object keeps the character's own colliders from blocking the ray.
        _inSight = HasLineOfSight(Eye(), _target->AimPoint(), _sightBlockers, &GetGameObject());
        _state = AiState::Engage;
    } else if (_state == AiState::Engage) {
        _state = AiState::Patrol;
        _waypointChosen = false;  // takes up the round from wherever the fight left it
    }
}

void AiController::OnFrame() {
    if (_state == AiState::Dead || !_running || !_character) return;
    // The sensor needs no null check: a target exists only if Think got it from one.
    if (_state == AiState::Engage && (!_target || !_target->body || !_sensor->IsAlive(*_target))) {
        // The target fell: look again at once rather than at the next think.
        _target.reset();
        _thinkTimer = 0;
    }
    if ((_thinkTimer -= Time::DeltaTime()) <= 0) {
        // Adding the interval carries the overshoot: -0.006 becomes 0.244 at 0.25. After a long
        // frame, -0.45 would give -0.2, so the timer restarts at 0.25 and the missed looks are
        // dropped.
        _thinkTimer += _thinkInterval;
        if (_thinkTimer <= 0) _thinkTimer = _thinkInterval;
        Think();
    }
    if (_state == AiState::Engage && _target)
        TickEngage();
    else
        TickPatrol();
}

void AiController::TickPatrol() {
    AiCharacter& body = *_character;
    body.ClearAim();
    PatrolArea* area = _patrolArea.Get();
    if (!area || area->Count() == 0) {
        body.StopMoving();
        return;
    }
    const Vector3 here = GetTransform().Position();
    if (!_waypointChosen) {
        _waypoint = area->NearestIndex(here);
        _waypointChosen = true;
    }
    // Waypoints can be switched off during the walk: index 4 with 3 left becomes 1. The count is
    // not zero here, so the dereferences below have a value.
    _waypoint %= area->Count();
    Vector3 goal = *area->Waypoint(_waypoint);
    if (FlatDistance(here, goal) <= _waypointRadius) {
        _waypoint = (_waypoint + 1) % area->Count();
        goal = *area->Waypoint(_waypoint);
    }
    body.MoveTo(goal, _patrolSpeed);
}

void AiController::TickEngage() {
    AiCharacter& body = *_character;
    const Vector3 aim = _target->AimPoint();
    const bool inRange = glm::distance(Eye(), aim) <= _fireRange;
    if (!inRange || !_inSight) {
        body.ClearAim();
        body.MoveTo(_target->BodyPosition(), _chaseSpeed);
        return;
    }
    body.StopMoving();
    body.AimAt(aim);
    if (_shooter && body.IsFacing(aim, _aimTolerance)) {
        // The body's shot plays only when the gun goes from idle to busy, thus once per burst,
        // although FireAt is called each frame to keep the point current.
        const bool wasBusy = _shooter->IsBusy();
        _shooter->FireAt(aim);
        if (!wasBusy && _shooter->IsBusy()) body.Shoot();
    }
}

}  // namespace Engine::AiKit
