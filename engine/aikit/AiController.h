#pragma once
// The brain of an armed AI character, a small state machine:
//   Patrol  — walks its patrol area's waypoints in order on the navigation mesh;
//   Engage  — the nearest living hostile within `detectRange`: runs toward it until it is within
//             `fireRange` and in sight, then stands, faces it and fires; back to Patrol once it dies and no
//             other is near;
//   Dead    — the character's KitHealth died: nothing more.
// StopStateMachine() freezes the brain (the character stands still, its gun silent) until
// StartStateMachine(); story actions and zones reach it through the collider's own object.
//
// Targets and shots go through the ITargetSensor and IShooter behaviours on the same object.
#include "engine/aikit/AiInterfaces.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Layers.h"

#include <cstddef>
#include <optional>

namespace Engine::AiKit {

class AiCharacter;
class KitHealth;
class PatrolArea;

enum class AiState { Patrol, Engage, Dead };

class AiController : public Behaviour {
    ENGINE_BEHAVIOUR(AiController, Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;

    /// Walks `area` from its waypoint nearest the character (none: stands guard where it is).
    void SetPatrolArea(PatrolArea* area);
    PatrolArea* GetPatrolArea() const { return _patrolArea.Get(); }

    void StopStateMachine();
    void StartStateMachine();
    bool IsRunning() const { return _running; }

    AiState State() const { return _state; }
    /// The waypoint it walks to now.
    size_t WaypointIndex() const { return _waypoint; }
    const std::optional<SensedTarget>& Target() const { return _target; }

private:
    void Think();
    void TickPatrol();
    void TickEngage();
    void EnterDead();
    Vector3 Eye() const;

    Ref<PatrolArea> _patrolArea;
    float _detectRange = 30;
    float _fireRange = 14;
    float _patrolSpeed = 2;
    float _chaseSpeed = 4.5f;
    float _waypointRadius = 1;
    float _thinkInterval = 0.25f;
    float _eyeHeight = 1.5f;
    float _aimTolerance = 12;  // degrees off the target at which it already fires
    Physics::LayerMask _sightBlockers = Physics::LayerBit(0);
    bool _running = true;

    AiState _state = AiState::Patrol;
    size_t _waypoint = 0;
    bool _waypointChosen = false;
    std::optional<SensedTarget> _target;
    bool _inSight = false;
    float _thinkTimer = 0;
    Ref<AiCharacter> _character;
    Ref<KitHealth> _health;
    ITargetSensor* _sensor = nullptr;  // behaviours on this object: they live as long as the brain
    IShooter* _shooter = nullptr;
};

}  // namespace Engine::AiKit
