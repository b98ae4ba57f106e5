#include "engine/navigation/Crowd.h"

#include "engine/core/Log.h"
#include "engine/navigation/detail/MeshData.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Engine::Navigation {
namespace {

// dtCrowd gives every agent a corridor of this many polygons.
constexpr int CorridorCapacity = 256;
constexpr int SlideVisitedMax = 32;
// How close the slid corridor end must land to the new destination to count as reaching it.
constexpr float SlideTolerance = 0.01f;
constexpr int RemainingPathMax = 256;

struct Slot {
    std::uint32_t generation = 1;
    bool alive = false;
    AgentParams params;
    std::uint64_t userValue = 0;
    int crowdIndex = -1;  // -1 while disabled
    bool enabled = false;
    bool stopped = false;
    Vector3 position{0.0f};  // authoritative only while disabled
    bool onMesh = false;     // likewise
    bool hasDestination = false;
    bool destinationInvalid = false;
    Vector3 destination{0.0f};
    bool planned = false;         // a full search was requested since the destination was set
    Vector3 plannedTarget{0.0f};  // mesh point that search aimed at
    std::uint8_t filter = 0;
    unsigned char savedState = 0;  // while Update parks a stopped agent
};

struct Snap {
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};
};

// Hundreds of chasers usually share one destination and one previous corridor end, so the two
// searches a re-target needs are remembered for the next agent asking the same thing.
struct SnapMemo {
    bool valid = false;
    Vector3 position{0.0f};
    std::uint8_t filter = 0;
    Snap result;
};

struct SlideMemo {
    bool valid = false;
    dtPolyRef startRef = 0;
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    std::uint8_t filter = 0;
    bool ok = false;
    float result[3] = {0, 0, 0};
    std::array<dtPolyRef, SlideVisitedMax> visited{};
    int visitedCount = 0;
};

bool SameVector(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

float Distance2D(const float* a, const float* b) {
    return std::sqrt(dtVdist2DSqr(a, b));
}

bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

struct Crowd::Impl {
    std::shared_ptr<Detail::MeshData> mesh;  // outlives the crowd objects below
    CrowdSettings settings;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;  // ours: the crowd's own query is not reachable for writing
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    int count = 0;
    std::array<AreaMask, DT_CROWD_MAX_QUERY_FILTER_TYPE> filterMasks{};
    int filterCount = 0;
    CrowdStats stats;
    int driftBudget = 0;
    SnapMemo snapMemo;
    SlideMemo slideMemo;

    Impl(const NavMesh& navMesh, const CrowdSettings& crowdSettings);
    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Slot* Find(AgentId id) {
        if (id.slot >= slots.size()) return nullptr;
        Slot& s = slots[id.slot];
        return s.alive && s.generation == id.generation ? &s : nullptr;
    }
    const Slot* Find(AgentId id) const { return const_cast<Impl*>(this)->Find(id); }
    dtCrowdAgent* AgentOf(const Slot& s) const {
        return s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    std::uint8_t FilterFor(AreaMask areas);
    dtCrowdAgentParams DetourParams(const Slot& s) const;
    Snap SnapToMesh(const Vector3& position, std::uint8_t filter);
    bool Attach(Slot& s, const Vector3& position);
    void Detach(Slot& s);
    void Halt(const Slot& s) {
        const float zero[3] = {0, 0, 0};
        crowd->requestMoveVelocity(s.crowdIndex, zero);
    }
    void FullReplan(Slot& s, const Snap& target);
    bool TryAdjust(Slot& s, dtCrowdAgent& agent, const Snap& target);
    const SlideMemo& Slide(dtPolyRef startRef, const float* start, const float* end, std::uint8_t filter);
    float BrakedSpeed(const Slot& s, const dtCrowdAgent& agent) const;
    PathStatus StatusOf(const Slot& s) const;
};

Crowd::Impl::Impl(const NavMesh& navMesh, const CrowdSettings& crowdSettings)
    : mesh(navMesh.Internal()), settings(crowdSettings) {
    settings.maxAgents = std::max(1, settings.maxAgents);
    settings.maxAgentRadius = std::max(0.01f, settings.maxAgentRadius);
    driftBudget = settings.maxDriftReplansPerUpdate;
    if (!mesh) {
        Log::Error("crowd: created on an empty navigation mesh; it will hold no agents");
        return;
    }
    crowd = dtAllocCrowd();
    query = dtAllocNavMeshQuery();
    if (!crowd || !query || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh->mesh) ||
        dtStatusFailed(query->init(mesh->mesh, Detail::QueryNodes))) {
        Log::Error("crowd: could not set up {} agents on the navigation mesh", settings.maxAgents);
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        crowd = nullptr;
        query = nullptr;
        mesh.reset();
        return;
    }
    // One avoidance configuration per quality level, from few velocity samples to many.
    struct Samples {
        unsigned char divs, rings, depth;
    };
    constexpr Samples levels[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.adaptiveDivs = levels[i].divs;
        p.adaptiveRings = levels[i].rings;
        p.adaptiveDepth = levels[i].depth;
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    FilterFor(AllAreas);
}

std::uint8_t Crowd::Impl::FilterFor(AreaMask areas) {
    for (int i = 0; i < filterCount; ++i) {
        if (filterMasks[static_cast<size_t>(i)] == areas) return static_cast<std::uint8_t>(i);
    }
    if (filterCount == DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        Log::Warning("crowd: more than {} different area masks; area mask 0x{:04x} falls back to all areas",
                     DT_CROWD_MAX_QUERY_FILTER_TYPE, areas);
        return 0;
    }
    if (dtQueryFilter* filter = crowd->getEditableFilter(filterCount)) *filter = Detail::MakeFilter(areas);
    filterMasks[static_cast<size_t>(filterCount)] = areas;
    return static_cast<std::uint8_t>(filterCount++);
}

dtCrowdAgentParams Crowd::Impl::DetourParams(const Slot& s) const {
    const AgentParams& a = s.params;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = std::max(0.0f, a.separation);
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance != AvoidanceQuality::None) {
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance) - 1);
    }
    if (p.separationWeight > 0.0f) p.updateFlags |= DT_CROWD_SEPARATION;
    p.queryFilterType = s.filter;
    return p;
}

Snap Crowd::Impl::SnapToMesh(const Vector3& position, std::uint8_t filter) {
    if (snapMemo.valid && snapMemo.filter == filter && snapMemo.position == position) return snapMemo.result;
    float center[3], half[3];
    Detail::Store(position, center);
    Detail::Store(settings.placementExtents, half);
    Snap snap;
    if (dtStatusFailed(
            query->findNearestPoly(center, half, crowd->getFilter(filter), &snap.ref, snap.point))) {
        snap.ref = 0;
    }
    snapMemo = {true, position, filter, snap};
    return snap;
}

bool Crowd::Impl::Attach(Slot& s, const Vector3& position) {
    const Snap snap = SnapToMesh(position, s.filter);
    float at[3];
    if (snap.ref) {
        dtVcopy(at, snap.point);
    } else {
        Detail::Store(position, at);
    }
    const dtCrowdAgentParams params = DetourParams(s);
    const int index = crowd->addAgent(at, &params);
    if (index < 0) return false;
    s.crowdIndex = index;
    if (!snap.ref) {
        // Off the mesh: stays put (and inert) until warped somewhere walkable.
        dtCrowdAgent* agent = crowd->getEditableAgent(index);
        Detail::Store(position, agent->npos);
        agent->state = DT_CROWDAGENT_STATE_INVALID;
    }
    return true;
}

void Crowd::Impl::Detach(Slot& s) {
    if (const dtCrowdAgent* agent = AgentOf(s)) {
        s.position = Detail::Load(agent->npos);
        s.onMesh = agent->state != DT_CROWDAGENT_STATE_INVALID;
        crowd->removeAgent(s.crowdIndex);
    }
    s.crowdIndex = -1;
}

void Crowd::Impl::FullReplan(Slot& s, const Snap& target) {
    crowd->requestMoveTarget(s.crowdIndex, target.ref, target.point);
    s.planned = true;
    s.plannedTarget = Detail::Load(target.point);
    ++stats.fullReplans;
}

const SlideMemo& Crowd::Impl::Slide(dtPolyRef startRef, const float* start, const float* end,
                                    std::uint8_t filter) {
    SlideMemo& m = slideMemo;
    if (m.valid && m.startRef == startRef && m.filter == filter && SameVector(m.start, start) &&
        SameVector(m.end, end)) {
        return m;
    }
    m.valid = true;
    m.startRef = startRef;
    m.filter = filter;
    dtVcopy(m.start, start);
    dtVcopy(m.end, end);
    m.visitedCount = 0;
    m.ok = dtStatusSucceed(query->moveAlongSurface(startRef, start, end, crowd->getFilter(filter), m.result,
                                                   m.visited.data(), &m.visitedCount, SlideVisitedMax)) &&
           m.visitedCount > 0;
    return m;
}

bool Crowd::Impl::TryAdjust(Slot& s, dtCrowdAgent& agent, const Snap& target) {
    if (!s.planned || agent.state == DT_CROWDAGENT_STATE_INVALID) return false;

    if (IsPending(agent.targetState)) {
        // The search still under way ends in the same polygon: let it aim at the new point.
        if (target.ref != agent.targetRef) return false;
        dtVcopy(agent.targetPos, target.point);
        return true;
    }
    if (agent.targetState != DT_CROWDAGENT_TARGET_VALID) return false;

    const dtPolyRef last = agent.corridor.getLastPoly();
    if (!last) return false;
    if (target.ref == agent.targetRef && target.ref == last && SameVector(target.point, agent.targetPos)) {
        return true;  // same destination again
    }
    // Many small moves can bend the corridor far from the best path; search afresh now and then.
    const float drift = glm::distance(Detail::Load(target.point), s.plannedTarget);
    if (settings.replanDistance > 0.0f && drift > settings.replanDistance && driftBudget > 0) {
        --driftBudget;
        return false;
    }
    if (target.ref != last && !Detail::Adjacent(*mesh->mesh, last, target.ref)) return false;

    const SlideMemo& slide = Slide(last, agent.corridor.getTarget(), target.point, s.filter);
    if (!slide.ok || slide.visited[static_cast<size_t>(slide.visitedCount - 1)] != target.ref ||
        Distance2D(slide.result, target.point) > SlideTolerance) {
        return false;  // a wall or gap lies between: only a search finds the way
    }
    std::array<dtPolyRef, CorridorCapacity> path{};
    const int oldCount = agent.corridor.getPathCount();
    std::copy_n(agent.corridor.getPath(), oldCount, path.begin());
    const int newCount = dtMergeCorridorEndMoved(path.data(), oldCount, CorridorCapacity - 1,
                                                 slide.visited.data(), slide.visitedCount);
    agent.corridor.setCorridor(target.point, path.data(), newCount);
    agent.targetRef = target.ref;
    dtVcopy(agent.targetPos, target.point);
    return true;
}

float Crowd::Impl::BrakedSpeed(const Slot& s, const dtCrowdAgent& agent) const {
    const float speed = std::max(0.0f, s.params.speed);
    const float stopping = s.params.stoppingDistance;
    if (stopping <= 0.0f || agent.targetState != DT_CROWDAGENT_TARGET_VALID || agent.ncorners == 0)
        return speed;
    if (!(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return speed;  // the end is still far
    float left = Distance2D(agent.npos, agent.cornerVerts);
    for (int i = 1; i < agent.ncorners; ++i)
        left += Distance2D(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
    const float room = left - stopping;
    if (room <= 0.0f) return 0.0f;
    // Fastest speed from which the agent can still brake to a stop in `room`.
    return std::min(speed, std::sqrt(2.0f * std::max(0.01f, s.params.acceleration) * room));
}

PathStatus Crowd::Impl::StatusOf(const Slot& s) const {
    if (!s.enabled || !s.hasDestination) return PathStatus::None;
    if (s.destinationInvalid) return PathStatus::Invalid;
    const dtCrowdAgent* agent = AgentOf(s);
    if (!agent || agent->state == DT_CROWDAGENT_STATE_INVALID) return PathStatus::Invalid;
    switch (agent->targetState) {
        case DT_CROWDAGENT_TARGET_VALID:
            return agent->corridor.getLastPoly() == agent->targetRef ? PathStatus::Complete
                                                                     : PathStatus::Partial;
        case DT_CROWDAGENT_TARGET_REQUESTING:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
        case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
            return PathStatus::Pending;
        case DT_CROWDAGENT_TARGET_VELOCITY:
            return PathStatus::None;
        default:
            return PathStatus::Invalid;  // failed, or dropped because the destination left the mesh
    }
}

// ---------------------------------------------------------------------------------------------

Crowd::Crowd(const NavMesh& mesh, const CrowdSettings& settings)
    : _impl(std::make_unique<Impl>(mesh, settings)) {}
Crowd::~Crowd() = default;
Crowd::Crowd(Crowd&&) noexcept = default;
Crowd& Crowd::operator=(Crowd&&) noexcept = default;

bool Crowd::IsValid() const {
    return _impl && _impl->crowd;
}
const CrowdSettings& Crowd::Settings() const {
    return _impl->settings;
}

AgentId Crowd::Add(const Vector3& position, const AgentParams& params, std::uint64_t userValue) {
    Impl& m = *_impl;
    if (!m.crowd) {
        Log::Error("crowd: cannot add an agent, the crowd has no navigation mesh");
        return {};
    }
    std::uint32_t index;
    if (!m.freeSlots.empty()) {
        index = m.freeSlots.back();
        m.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m.slots.size());
        m.slots.emplace_back();
    }
    Slot& s = m.slots[index];
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.params = params;
    s.userValue = userValue;
    s.filter = m.FilterFor(params.areas);
    if (!m.Attach(s, position)) {
        m.freeSlots.push_back(index);
        Log::Error("crowd: full ({} enabled agents); agent at ({:.2f}, {:.2f}, {:.2f}) not added",
                   m.settings.maxAgents, position.x, position.y, position.z);
        return {};
    }
    s.alive = true;
    s.enabled = true;
    ++m.count;
    return {index, generation};
}

bool Crowd::Remove(AgentId agent) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return false;
    m.Detach(*s);
    s->alive = false;
    s->generation = s->generation == std::numeric_limits<std::uint32_t>::max() ? 1 : s->generation + 1;
    m.freeSlots.push_back(agent.slot);
    --m.count;
    return true;
}

bool Crowd::Contains(AgentId agent) const {
    return _impl->Find(agent) != nullptr;
}
int Crowd::Count() const {
    return _impl->count;
}

std::vector<AgentId> Crowd::Agents() const {
    std::vector<AgentId> ids;
    ids.reserve(static_cast<size_t>(_impl->count));
    for (size_t i = 0; i < _impl->slots.size(); ++i) {
        const Slot& s = _impl->slots[i];
        if (s.alive) ids.push_back({static_cast<std::uint32_t>(i), s.generation});
    }
    return ids;
}

const AgentParams& Crowd::Params(AgentId agent) const {
    static const AgentParams none;
    const Slot* s = _impl->Find(agent);
    return s ? s->params : none;
}

void Crowd::SetParams(AgentId agent, const AgentParams& params) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return;
    s->params = params;
    s->filter = m.FilterFor(params.areas);
    if (s->crowdIndex >= 0) {
        const dtCrowdAgentParams p = m.DetourParams(*s);
        m.crowd->updateAgentParameters(s->crowdIndex, &p);
    }
}

std::uint64_t Crowd::UserValue(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s ? s->userValue : 0;
}

void Crowd::SetUserValue(AgentId agent, std::uint64_t value) {
    if (Slot* s = _impl->Find(agent)) s->userValue = value;
}

bool Crowd::SetEnabled(AgentId agent, bool enabled) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return false;
    if (s->enabled == enabled) return true;
    if (!enabled) {
        m.Detach(*s);
        s->enabled = false;
        s->hasDestination = false;
        s->destinationInvalid = false;
        s->planned = false;
        return true;
    }
    if (!m.Attach(*s, s->position)) {
        Log::Error("crowd: full ({} enabled agents); agent {} stays disabled", m.settings.maxAgents,
                   agent.slot);
        return false;
    }
    s->enabled = true;
    return true;
}

bool Crowd::IsEnabled(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s && s->enabled;
}

void Crowd::SetStopped(AgentId agent, bool stopped) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return;
    s->stopped = stopped;
    if (dtCrowdAgent* a = m.AgentOf(*s); a && stopped) {
        dtVset(a->vel, 0, 0, 0);
        dtVset(a->nvel, 0, 0, 0);
        dtVset(a->dvel, 0, 0, 0);
    }
}

bool Crowd::IsStopped(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s && s->stopped;
}

bool Crowd::SetDestination(AgentId agent, const Vector3& destination) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    dtCrowdAgent* a = s && s->enabled ? m.AgentOf(*s) : nullptr;
    if (!a) return false;
    s->destination = destination;
    s->hasDestination = true;
    const Snap target = m.SnapToMesh(destination, s->filter);
    if (!target.ref) {
        s->destinationInvalid = true;
        s->planned = false;
        m.Halt(*s);
        return false;
    }
    s->destinationInvalid = false;
    if (m.settings.retarget == RetargetMode::AdjustCorridor && m.TryAdjust(*s, *a, target)) {
        ++m.stats.corridorAdjustments;
        return true;
    }
    m.FullReplan(*s, target);
    return true;
}

void Crowd::ClearDestination(AgentId agent) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return;
    s->hasDestination = false;
    s->destinationInvalid = false;
    s->planned = false;
    if (s->crowdIndex >= 0) m.Halt(*s);
}

Vector3 Crowd::Destination(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s && s->hasDestination ? s->destination : Vector3(0.0f);
}

bool Crowd::Warp(AgentId agent, const Vector3& position) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return false;
    const Snap snap = m.SnapToMesh(position, s->filter);
    if (!snap.ref) {
        const Vector3& e = m.settings.placementExtents;
        Log::Warning(
            "crowd: no mesh within ({}, {}, {}) of warp target ({:.2f}, {:.2f}, {:.2f}); agent not moved",
            e.x, e.y, e.z, position.x, position.y, position.z);
        return false;
    }
    if (!s->enabled) {
        s->position = Detail::Load(snap.point);
        s->onMesh = true;
        return true;
    }
    // The crowd owns positions: re-adding is its way of placing an agent.
    m.crowd->removeAgent(s->crowdIndex);
    const dtCrowdAgentParams params = m.DetourParams(*s);
    s->crowdIndex = m.crowd->addAgent(snap.point, &params);  // the slot just freed is always there
    if (s->hasDestination && !s->destinationInvalid) {
        if (const Snap target = m.SnapToMesh(s->destination, s->filter); target.ref) m.FullReplan(*s, target);
    }
    return true;
}

Vector3 Crowd::Position(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    if (!s) return Vector3(0.0f);
    const dtCrowdAgent* a = _impl->AgentOf(*s);
    return a ? Detail::Load(a->npos) : s->position;
}

Vector3 Crowd::Velocity(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    const dtCrowdAgent* a = s ? _impl->AgentOf(*s) : nullptr;
    return a && !s->stopped ? Detail::Load(a->vel) : Vector3(0.0f);
}

Vector3 Crowd::DesiredVelocity(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    const dtCrowdAgent* a = s ? _impl->AgentOf(*s) : nullptr;
    return a && !s->stopped ? Detail::Load(a->dvel) : Vector3(0.0f);
}

bool Crowd::IsOnMesh(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    if (!s) return false;
    const dtCrowdAgent* a = _impl->AgentOf(*s);
    return a ? a->state != DT_CROWDAGENT_STATE_INVALID : s->onMesh;
}

PathStatus Crowd::Status(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s ? _impl->StatusOf(*s) : PathStatus::None;
}

float Crowd::RemainingDistance(AgentId agent) const {
    const Impl& m = *_impl;
    const Slot* s = m.Find(agent);
    if (!s) return 0.0f;
    const PathStatus status = m.StatusOf(*s);
    if (status == PathStatus::None) return 0.0f;
    if (status != PathStatus::Complete && status != PathStatus::Partial)
        return std::numeric_limits<float>::infinity();
    const dtCrowdAgent* a = m.AgentOf(*s);
    if (!a) return std::numeric_limits<float>::infinity();
    std::array<float, RemainingPathMax * 3> points{};
    int pointCount = 0;
    if (dtStatusFailed(m.query->findStraightPath(a->npos, a->corridor.getTarget(), a->corridor.getPath(),
                                                 a->corridor.getPathCount(), points.data(), nullptr, nullptr,
                                                 &pointCount, RemainingPathMax))) {
        return std::numeric_limits<float>::infinity();
    }
    float length = 0.0f;
    for (int i = 1; i < pointCount; ++i)
        length += dtVdist(&points[static_cast<size_t>(i - 1) * 3], &points[static_cast<size_t>(i) * 3]);
    return length;
}

void Crowd::Update(float dt) {
    Impl& m = *_impl;
    m.driftBudget = m.settings.maxDriftReplansPerUpdate;
    if (!m.crowd || !(dt > 0.0f)) return;
    for (Slot& s : m.slots) {
        dtCrowdAgent* a = s.alive ? m.AgentOf(s) : nullptr;
        if (!a) continue;
        if (s.stopped) {
            // Parked as "not walking" for this step: the crowd neither moves nor pushes it, but its
            // neighbours still see it and steer around.
            s.savedState = a->state;
            a->state = DT_CROWDAGENT_STATE_INVALID;
            continue;
        }
        a->params.maxSpeed = m.BrakedSpeed(s, *a);
    }
    m.crowd->update(dt, nullptr);
    for (Slot& s : m.slots) {
        dtCrowdAgent* a = s.alive && s.stopped ? m.AgentOf(s) : nullptr;
        if (!a) continue;
        a->state = s.savedState;
        dtVset(a->vel, 0, 0, 0);
        dtVset(a->nvel, 0, 0, 0);
        dtVset(a->dvel, 0, 0, 0);
    }
}

const CrowdStats& Crowd::Stats() const {
    return _impl->stats;
}
void Crowd::ResetStats() {
    _impl->stats = {};
}

}  // namespace Engine::Navigation
