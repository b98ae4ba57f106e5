#pragma once
// A scene object walking the navigation mesh. The navigation world moves it every frame and writes
// its position (and, with `updateRotation`, its facing) to the object's transform; game code steers
// it with SetDestination, Warp and the stopped flag.
//
// The behaviour's enabled flag is the agent's: a disabled agent (or one on an inactive object) leaves
// the crowd, forgets its destination and stays where it is. Warp still places it, and enabling puts it
// back on the mesh where its object then stands.
//
// Setting the destination every frame is cheap: a destination near the last one moves the end of the
// current path corridor instead of searching a new path.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/NavTypes.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace Engine::Navigation {

class NavMeshSurface;

class NavMeshAgent : public Behaviour {
    ENGINE_BEHAVIOUR(NavMeshAgent, Behaviour)
public:
    NavMeshAgent() = default;
    ~NavMeshAgent() override;

    // Movement (authored; the setters apply at once).
    float Speed() const { return _speed; }
    void SetSpeed(float metresPerSecond);
    float Acceleration() const { return _acceleration; }
    void SetAcceleration(float metresPerSecondSquared);
    /// Degrees per second the object turns towards its velocity.
    float AngularSpeed() const { return _angularSpeed; }
    void SetAngularSpeed(float degreesPerSecond) { _angularSpeed = degreesPerSecond; }
    float StoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float metres);
    float Radius() const { return _radius; }
    void SetRadius(float metres);
    float Height() const { return _height; }
    void SetHeight(float metres);
    AreaMask Areas() const { return static_cast<AreaMask>(_areaMask); }
    void SetAreas(AreaMask areas);
    AvoidanceQuality Avoidance() const { return _avoidance; }
    void SetAvoidance(AvoidanceQuality quality);
    bool UpdatesRotation() const { return _updateRotation; }
    void SetUpdatesRotation(bool update) { _updateRotation = update; }

    /// A stopped agent keeps its path but stands still. Allowed on any agent, enabled or not.
    bool IsStopped() const { return _isStopped; }
    void SetStopped(bool stopped);

    /// Heads for the mesh point nearest `destination`. False when the agent is disabled, there is no
    /// navigation, the agent stands off the mesh or no mesh is near the destination (status then
    /// reads Invalid).
    bool SetDestination(const Vector3& destination);
    /// Forgets the destination; the agent brakes to a halt.
    void ResetPath();
    bool HasDestination() const { return _hasDestination; }
    Vector3 Destination() const { return _destination; }

    /// Puts the agent (and its object) on the mesh point nearest `position` without walking there,
    /// also while disabled. False (nothing moved) when no mesh is near.
    bool Warp(const Vector3& position);

    PathStatus Status() const;
    bool PathPending() const { return Status() == PathStatus::Pending; }
    /// A path leads to the destination or as close as it gets.
    bool HasPath() const;
    /// Along the path (0 without destination, infinity while pending or without a path).
    float RemainingDistance() const;
    Vector3 Velocity() const;
    Vector3 DesiredVelocity() const;
    /// In a crowd and standing on its mesh.
    bool IsOnNavMesh() const;

    /// The surface it walks (null: none yet).
    NavMeshSurface* Surface() const;
    /// Pins the agent to one surface (null: the navigation world chooses).
    void SetPreferredSurface(NavMeshSurface* surface);
    NavMeshSurface* PreferredSurface() const { return _preferredSurface.Get(); }

    /// The nearest mesh point within `maxDistance` of `position` on the given areas, on any surface.
    static std::optional<MeshPoint> SamplePosition(const Vector3& position,
                                                   float maxDistance = std::numeric_limits<float>::infinity(),
                                                   AreaMask areas = AllAreas);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavigationWorld;

    AgentParams Params() const;
    Crowd* BoundCrowd() const;
    /// Joins a crowd if not in one; `mayBuild` lets pending surfaces build first.
    Crowd* EnsureBound(bool mayBuild);
    void Leave();
    void PushParams();
    /// Called by the navigation world after the crowd moved.
    void Follow(Crowd& crowd, float dt);

    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _angularSpeed = 120.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.5f;
    float _height = 2.0f;
    int _areaMask = AllAreas;
    AvoidanceQuality _avoidance = AvoidanceQuality::Good;
    bool _updateRotation = true;
    bool _isStopped = false;
    Ref<NavMeshSurface> _preferredSurface;

    std::uint32_t _surfaceId = 0;
    AgentId _agent;
    bool _hasDestination = false;
    bool _destinationFailed = false;  // the last request found no mesh or no navigation
    Vector3 _destination{0.0f};
    int _liveIndex = -1;       // place in the navigation world's live list
    bool _bindFailed = false;  // the crowd was full: do not retry every frame
};

}  // namespace Engine::Navigation
