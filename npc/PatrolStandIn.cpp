/*
 * Moves a body around a loop of waypoints, fires at monsters on a timer and handles its fall.
 * OnFrame does both jobs and stops entirely while _isDown is set. OnDeath sets that flag, then
 * either starts the routine that clears it and resets health, or schedules the object's removal.
 */
#include "npc/PatrolStandIn.h"

#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "frame/MyUtility.h"

ENGINE_REGISTER(PatrolStandIn) {
    t.Field("_waypoints", &PatrolStandIn::_waypoints)
        .Field("_speed", &PatrolStandIn::_speed)
        .Field("_getsUp", &PatrolStandIn::_getsUp)
        .Field("_getUpDelay", &PatrolStandIn::_getUpDelay)
        .Field("_removeDelay", &PatrolStandIn::_removeDelay)
        .Field("_shotDamage", &PatrolStandIn::_shotDamage)
        .Field("_shotInterval", &PatrolStandIn::_shotInterval)
        .Field("_shotRange", &PatrolStandIn::_shotRange);
}

void PatrolStandIn::OnStart() {
    _health = GetBehaviour<HealthController>();
    if (HealthController* h = _health.Get()) h->DeathEvent.Subscribe<&PatrolStandIn::OnDeath>(this);
}

void PatrolStandIn::OnFrame() {
    if (_isDown) return;
    // The timer starts at 0, so the first shot comes on the first frame, and it runs only when
    // damage is above 0. It restarts even if nothing was in range.
    if (_shotDamage > 0 && (_shotTimer -= Engine::Time::DeltaTime()) <= 0) {
        _shotTimer = _shotInterval;
        FireAtNearest();
    }
    // Checked after the shooting, so a body without a path still fires.
    if (_waypoints.empty()) return;
    const Engine::Transform* target = _waypoints[_next % _waypoints.size()].Get();
    if (!target) {
        // An empty waypoint costs one frame and is passed over.
        _next = (_next + 1) % _waypoints.size();
        return;
    }
    Engine::Transform& self = GetTransform();
    Engine::Vector3 to = target->Position() - self.Position();
    // Height is ignored, so the body keeps its own y and never tilts toward a waypoint.
    to.y = 0;
    const float distance = glm::length(to);
    const float step = _speed * Engine::Time::DeltaTime();
    // At speed 4 and a frame of 0.02 seconds the step is 0.08; anything nearer snaps to the
    // waypoint instead of overshooting. A distance of 0 also ends here, before the division below.
    if (distance <= step) {
        self.SetPosition({target->Position().x, self.Position().y, target->Position().z});
        _next = (_next + 1) % _waypoints.size();
        return;
    }
    self.SetPosition(self.Position() + to / distance * step);
    self.SetRotation(Engine::Math::LookRotation(to));
}

void PatrolStandIn::FireAtNearest() {
    MyCombat::CombatTarget* enemy =
        MyCombat::CombatTargetsHolder::GetNearestTarget(GetTransform().Position(), false);
    if (!enemy || glm::distance(enemy->Position(), GetTransform().Position()) > _shotRange) return;
    if (DamageHandler* handler = enemy->GetDamageHandler()) handler->TakeDamage(_shotDamage);
}

void PatrolStandIn::OnDeath() {
    // A second death while already down would start another routine or removal.
    if (_isDown) return;
    _isDown = true;
    GetTransform().SetEulerAngles({-89, GetTransform().EulerAngles().y, 0});
    if (_getsUp)
        StartRoutine(GetUpLater());
    else
        Engine::Destroy(&GetGameObject(), _removeDelay);
}

Engine::Routine PatrolStandIn::GetUpLater() {
    co_await MyUtility::GetWait(_getUpDelay);
    _isDown = false;
    GetTransform().SetEulerAngles({0, GetTransform().EulerAngles().y, 0});
    if (HealthController* h = _health.Get()) h->Reset();
}

void PatrolStandIn::SetPatrolArea(Engine::GameObject* area) {
    if (!area) return;
    _waypoints.clear();
    for (size_t i = 0; i < area->ChildCount(); ++i)
        _waypoints.emplace_back(&area->Child(i)->GetTransform());
    // Starts above any real distance; a tie keeps the earlier waypoint, so 5, 2, 2 gives index 1.
    float best = 1e30f;
    for (size_t i = 0; i < _waypoints.size(); ++i) {
        const float d = glm::distance(_waypoints[i]->Position(), GetTransform().Position());
        if (d < best) best = d, _next = i;
    }
}
