/*
 * Connects a scene object to an agent simulated in a surface's crowd. Authored values live in the
 * behaviour and are pushed to the crowd when they change or when the agent joins; position and
 * velocity come back through Follow, which writes the transform. The link is a surface id plus an
 * agent id, looked up again on each use, so calls work with or without a crowd. Joining happens on
 * enabling if a crowd is ready, and otherwise when something asks for it, such as a destination or
 * a warp.
 */
#include "engine/navigation/behaviours/NavMeshAgent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Transform.h"
#include "engine/navigation/behaviours/NavMeshSurface.h"
#include "engine/navigation/behaviours/NavigationWorld.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Navigation {
namespace {

// Moved further than this while out of the crowd: the agent is put back where its object now is.
constexpr float MovedWhileAwaySq = 0.01f * 0.01f;
// Slower than this the agent keeps its facing (no spinning on the spot while braking).
constexpr float TurnMinSpeed = 0.05f;

float NonNegative(float value) {
    // NaN and infinities become 0, as do negative values, so a bad authored number never reaches
    // the crowd.
    return std::isfinite(value) ? std::max(value, 0.0f) : 0.0f;
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    Leave();
}

// ------------------------------------------------------------------------------------- parameters

AgentParams NavMeshAgent::Params() const {
    AgentParams p;
    // Radius and height must stay above zero: an authored radius of -1 becomes 0 and then 0.01.
    // The other values may be 0.
    p.radius = std::max(NonNegative(_radius), 0.01f);
    p.height = std::max(NonNegative(_height), 0.01f);
    p.speed = NonNegative(_speed);
    p.acceleration = NonNegative(_acceleration);
    p.stoppingDistance = NonNegative(_stoppingDistance);
    p.areas = Areas();
    p.avoidance = _avoidance;
    return p;
}

void NavMeshAgent::PushParams() {
    // Without a crowd only the field changes; joining reads Params() afresh, so the new value is
    // not lost.
    if (Crowd* crowd = BoundCrowd()) crowd->SetParams(_agent, Params());
}

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    _speed = metresPerSecond;
    PushParams();
}
void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
    _acceleration = metresPerSecondSquared;
    PushParams();
}
void NavMeshAgent::SetStoppingDistance(float metres) {
    _stoppingDistance = metres;
    PushParams();
}
void NavMeshAgent::SetRadius(float metres) {
    _radius = metres;
    PushParams();
}
void NavMeshAgent::SetHeight(float metres) {
    _height = metres;
    PushParams();
}
void NavMeshAgent::SetAreas(AreaMask areas) {
    _areaMask = areas;
    PushParams();
}
void NavMeshAgent::SetAvoidance(AvoidanceQuality quality) {
    _avoidance = quality;
    PushParams();
}

void NavMeshAgent::SetStopped(bool stopped) {
    _isStopped = stopped;
    if (Crowd* crowd = BoundCrowd()) crowd->SetStopped(_agent, stopped);
}

// ---------------------------------------------------------------------------------------- binding

Crowd* NavMeshAgent::BoundCrowd() const {
    // Id 0 means not bound. The crowd is looked up each time instead of being kept as a pointer,
    // because a surface can be rebuilt or removed in between; Contains then rejects an agent id
    // the present crowd does not know.
    if (_surfaceId == 0) return nullptr;
    const NavigationWorld* world = NavigationWorld::Find();
    Crowd* crowd = world ? world->CrowdOf(_surfaceId) : nullptr;
    return crowd && crowd->Contains(_agent) ? crowd : nullptr;
}

Crowd* NavMeshAgent::EnsureBound(bool mayBuild) {
    if (Crowd* crowd = BoundCrowd()) return crowd;
    if (_bindFailed) return nullptr;  // the crowd was full; enabling the agent again retries
    // Whatever was bound before is no longer valid, so the old ids are dropped before a new
    // surface is chosen.
    _surfaceId = 0;
    _agent = {};
    NavigationWorld* world = NavigationWorld::Get();
    if (!world) return nullptr;
    // Must come before the choice, so that surfaces still waiting to be built can offer a crowd.
    if (mayBuild) world->BuildPending();
    const std::uint32_t surface = world->ChooseSurface(*this);
    Crowd* crowd = world->CrowdOf(surface);
    if (!crowd) return nullptr;
    const AgentId id = crowd->Add(GetTransform().Position(), Params());
    if (id.IsNull()) {
        _bindFailed = true;  // full: the crowd logged it; try again when enabled anew
        return nullptr;
    }
    // The ids are stored only once the crowd has accepted the agent; until then BoundCrowd keeps
    // returning null.
    _surfaceId = surface;
    _agent = id;
    crowd->SetStopped(id, _isStopped);
    // Warp may bind an agent that is disabled. It still gets a place in the crowd, but is switched
    // off and its object is not moved here.
    if (!IsActiveAndEnabled()) {
        crowd->SetEnabled(id, false);
    } else {
        if (crowd->IsOnMesh(id)) GetTransform().SetPosition(crowd->Position(id));
        // A destination kept from an earlier crowd (its surface was rebuilt or replaced).
        if (_hasDestination && !crowd->SetDestination(id, _destination)) _destinationFailed = true;
    }
    return crowd;
}

void NavMeshAgent::Leave() {
    if (NavigationWorld* world = NavigationWorld::Find()) {
        // Needs the ids, so it runs before they are cleared below. Clearing them lets OnDestroy
        // and the destructor both call this.
        if (Crowd* crowd = world->CrowdOf(_surfaceId)) crowd->Remove(_agent);
        world->RemoveLiveAgent(*this);
    }
    _liveIndex = -1;
    _surfaceId = 0;
    _agent = {};
}

void NavMeshAgent::OnEnable() {
    NavigationWorld* world = NavigationWorld::Get();
    if (!world) return;
    _bindFailed = false;
    world->AddLiveAgent(*this);
    // Joining is left to the first request or the next update when the surface has not been built:
    // the scene may still be switching on.
    Crowd* crowd = BoundCrowd();
    if (!crowd) {
        // Passing false joins only a crowd that already exists and does not trigger building.
        crowd = EnsureBound(false);
        if (!crowd) return;
    }
    if (crowd->IsEnabled(_agent)) return;  // just joined
    // Back from being disabled: start from wherever the object now stands.
    const Vector3 here = GetTransform().Position();
    const Vector3 delta = here - crowd->Position(_agent);
    // Compares squared lengths to save a root: a move of 0.02 gives 0.0004, above the limit of
    // 0.0001, so the agent is warped. Smaller differences keep its place on the mesh.
    if (glm::dot(delta, delta) > MovedWhileAwaySq) crowd->Warp(_agent, here);
    if (!crowd->SetEnabled(_agent, true)) return;
    // Parameters and the stopped flag are sent again, so the crowd matches the fields whatever
    // happened while the agent was away.
    crowd->SetParams(_agent, Params());
    crowd->SetStopped(_agent, _isStopped);
    if (crowd->IsOnMesh(_agent)) GetTransform().SetPosition(crowd->Position(_agent));
}

void NavMeshAgent::OnDisable() {
    // The crowd drops the path of a disabled agent; so do we.
    _hasDestination = false;
    _destinationFailed = false;
    // The agent is switched off but not removed, and its ids are kept. That lets Warp work while
    // disabled and OnEnable resume the same entry; only Leave gives it up.
    if (Crowd* crowd = BoundCrowd()) crowd->SetEnabled(_agent, false);
    if (NavigationWorld* world = NavigationWorld::Find()) world->RemoveLiveAgent(*this);
    _liveIndex = -1;
}

void NavMeshAgent::OnDestroy() {
    Leave();
}

NavMeshSurface* NavMeshAgent::Surface() const {
    const NavigationWorld* world = NavigationWorld::Find();
    return world && BoundCrowd() ? world->SurfaceOf(_surfaceId) : nullptr;
}

void NavMeshAgent::SetPreferredSurface(NavMeshSurface* surface) {
    // Only stores the choice; this call does not move an agent that is already in a crowd.
    _preferredSurface = surface;
}

// --------------------------------------------------------------------------------------- steering

bool NavMeshAgent::SetDestination(const Vector3& destination) {
    if (!IsActiveAndEnabled()) return false;
    // Recorded before binding and kept even on failure, so that Status can tell a failed request
    // (Invalid) from no request (None).
    _destination = destination;
    _hasDestination = true;
    Crowd* crowd = EnsureBound(true);
    // An agent standing off the mesh cannot walk anywhere until it is warped onto it.
    _destinationFailed = !crowd || !crowd->IsOnMesh(_agent) || !crowd->SetDestination(_agent, destination);
    return !_destinationFailed;
}

void NavMeshAgent::ResetPath() {
    _hasDestination = false;
    _destinationFailed = false;
    if (Crowd* crowd = BoundCrowd()) crowd->ClearDestination(_agent);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    Crowd* crowd = EnsureBound(true);
    if (!crowd || !crowd->Warp(_agent, position)) return false;
    // The object takes the crowd's position, which is the mesh point found and may differ from the
    // one requested.
    GetTransform().SetPosition(crowd->Position(_agent));
    return true;
}

PathStatus NavMeshAgent::Status() const {
    // The crowd's answer counts only if it took the last request; after a refused one it may still
    // describe an older path. RemainingDistance follows the same rule.
    if (const Crowd* crowd = BoundCrowd(); crowd && !_destinationFailed) return crowd->Status(_agent);
    return _hasDestination ? PathStatus::Invalid : PathStatus::None;
}

bool NavMeshAgent::HasPath() const {
    const PathStatus status = Status();
    return status == PathStatus::Complete || status == PathStatus::Partial;
}

float NavMeshAgent::RemainingDistance() const {
    if (const Crowd* crowd = BoundCrowd(); crowd && !_destinationFailed)
        return crowd->RemainingDistance(_agent);
    return _hasDestination ? std::numeric_limits<float>::infinity() : 0.0f;
}

Vector3 NavMeshAgent::Velocity() const {
    const Crowd* crowd = BoundCrowd();
    return crowd ? crowd->Velocity(_agent) : Vector3(0.0f);
}

Vector3 NavMeshAgent::DesiredVelocity() const {
    const Crowd* crowd = BoundCrowd();
    return crowd ? crowd->DesiredVelocity(_agent) : Vector3(0.0f);
}

bool NavMeshAgent::IsOnNavMesh() const {
    const Crowd* crowd = BoundCrowd();
    // False for a disabled agent, although it still has an entry in the crowd.
    return crowd && crowd->IsEnabled(_agent) && crowd->IsOnMesh(_agent);
}

std::optional<MeshPoint> NavMeshAgent::SamplePosition(const Vector3& position, float maxDistance,
                                                      AreaMask areas) {
    NavigationWorld* world = NavigationWorld::Get();
    return world ? world->SamplePosition(position, maxDistance, areas) : std::nullopt;
}

void NavMeshAgent::Follow(Crowd& crowd, float dt) {
    Transform& transform = GetTransform();
    // Off the mesh the crowd does not move it; leave the object to whoever placed it.
    if (!crowd.IsOnMesh(_agent)) return;
    transform.SetPosition(crowd.Position(_agent));
    // Written as a negation so that a NaN time step is skipped as well as zero and negative ones.
    if (!_updateRotation || !(dt > 0.0f)) return;
    const Vector3 velocity = crowd.Velocity(_agent);
    // Only horizontal speed counts, so moving straight up or down does not turn the object.
    if (velocity.x * velocity.x + velocity.z * velocity.z < TurnMinSpeed * TurnMinSpeed) return;
    // Yaw only, about the world's up: positive yaw turns +z toward +x.
    const Vector3 forward = transform.Forward();
    const float current = std::atan2(forward.x, forward.z) * Math::Rad2Deg;
    const float wanted = std::atan2(velocity.x, velocity.z) * Math::Rad2Deg;
    // Brings the difference into -180..180 so the turn takes the short way: from 170 to -170 is
    // -340, which becomes +20.
    float turn = std::remainder(wanted - current, 360.0f);
    // The most it may turn in this step: 120 degrees per second over 0.02 seconds allows 2.4, so a
    // wanted turn of 20 is cut to 2.4.
    const float most = NonNegative(_angularSpeed) * dt;
    turn = std::clamp(turn, -most, most);
    if (turn != 0.0f) transform.SetRotation(Math::AngleAxis(turn, Math::Up()) * transform.Rotation());
}

}  // namespace Engine::Navigation

ENGINE_ENUM(Engine::Navigation::AvoidanceQuality,
            {{"None", 0}, {"Low", 1}, {"Medium", 2}, {"Good", 3}, {"High", 4}})

ENGINE_REGISTER(Engine::Navigation::NavMeshAgent) {
    using A = Engine::Navigation::NavMeshAgent;
    // Only authored settings are registered; the crowd link and the destination are run-time
    // state. The fields are bound directly, so writing through them does not run the setters or
    // PushParams.
    t.Field("speed", &A::_speed)
        .Field("acceleration", &A::_acceleration)
        .Field("angularSpeed", &A::_angularSpeed)
        .Field("stoppingDistance", &A::_stoppingDistance)
        .Field("radius", &A::_radius)
        .Field("height", &A::_height)
        .Field("areaMask", &A::_areaMask)
        .Field("avoidance", &A::_avoidance)
        .Field("updateRotation", &A::_updateRotation)
        .Field("isStopped", &A::_isStopped)
        .Field("surface", &A::_preferredSurface);
}
