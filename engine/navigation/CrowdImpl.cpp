// The crowd's bookkeeping: setup, agent placement, parameters, braking and path status.
#include "engine/navigation/detail/CrowdImpl.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Navigation {

using namespace Detail;

// Either ends with both crowd and query ready or leaves both null, which is the state IsValid and
// Add test for.
Crowd::Impl::Impl(const NavMesh& navMesh, const CrowdSettings& crowdSettings)
    : mesh(navMesh.Internal()), settings(crowdSettings) {
    if (settings.maxAgents > kMaxCrowdAgents)
        Log::Error("crowd: {} agents asked for; a crowd holds at most {}", settings.maxAgents,
                   kMaxCrowdAgents);
    // Out-of-range settings are corrected rather than refused: 0 agents becomes 1, and 20000
    // becomes 10000.
    settings.maxAgents = std::clamp(settings.maxAgents, 1, kMaxCrowdAgents);
    settings.maxAgentRadius = std::max(0.01f, settings.maxAgentRadius);
    driftBudget = settings.maxDriftReplansPerUpdate;
    if (!mesh) {
        Log::Error("crowd: created on an empty navigation mesh; it will hold no agents");
        return;
    }
    // The separate query serves the snapping, sliding and distance calls made outside Detour's own
    // step.
    crowd = dtAllocCrowd();
    query = dtAllocNavMeshQuery();
    if (!crowd || !query || !crowd->init(settings.maxAgents, settings.maxAgentRadius, mesh->mesh) ||
        dtStatusFailed(query->init(mesh->mesh, Detail::QueryNodes))) {
        Log::Error("crowd: could not set up {} agents on the navigation mesh", settings.maxAgents);
        // Both free functions accept null, so this also covers the case where only one allocation
        // worked.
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
    // Entry 0 belongs to Low, as None has no entry; DetourParams subtracts one from the enum to
    // match. Medium is 2, so it uses entry 1: 5 divisions, 2 rings, depth 2.
    constexpr Samples levels[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        // Entry 0 is already changed after the first pass, but only in the three fields
        // overwritten below, so the rest still carry Detour's defaults.
        dtObstacleAvoidanceParams p = *crowd->getObstacleAvoidanceParams(0);
        p.adaptiveDivs = levels[i].divs;
        p.adaptiveRings = levels[i].rings;
        p.adaptiveDepth = levels[i].depth;
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    // Registered first so that filter 0 accepts all areas, which the fallback in FilterFor relies
    // on.
    FilterFor(AllAreas);
}

// Agents with the same area mask share one Detour filter. Entries are only appended, so an index
// held by a slot keeps its meaning.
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

// Turns a slot into Detour's form, raising unusable values to a floor: a radius of 0 becomes 0.01.
// A radius of 0.5 gives a query range of 4 and a path optimization range of 15. The slot's filter
// must be set before.
dtCrowdAgentParams Crowd::Impl::DetourParams(const Slot& s) const {
    const AgentParams& a = s.params;
    dtCrowdAgentParams p{};
    p.radius = std::max(0.01f, a.radius);
    p.height = std::max(0.01f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = QueryRange(p.radius, true);
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = std::max(0.0f, a.separation);
    p.updateFlags = UpdateFlags(a);
    // For None the type stays 0 from the initializer and has no effect, because UpdateFlags leaves
    // avoidance off.
    if (a.avoidance != AvoidanceQuality::None)
        p.obstacleAvoidanceType = static_cast<unsigned char>(static_cast<int>(a.avoidance) - 1);
    p.queryFilterType = s.filter;
    return p;
}

// For a radius of 0.5 this is 4.0 while walking and 1.25 while standing.
float Crowd::Impl::QueryRange(float radius, bool walking) {
    // A walker steers round neighbours and walls within eight radii, about a second ahead at a monster's
    // pace; the crowd keeps only the six nearest neighbours anyway, so a wider range only adds agents to
    // sort through in a dense crowd. One standing still only needs those it touches, to keep apart.
    return radius * (walking ? 8.0f : 2.5f);
}

unsigned char Crowd::Impl::UpdateFlags(const AgentParams& a) {
    unsigned char flags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (a.avoidance != AvoidanceQuality::None) flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    if (a.separation > 0.0f) flags |= DT_CROWD_SEPARATION;
    return flags;
}

// Fails only when Detour has no free agent; a position off the mesh still succeeds, with the agent
// inert. The caller fills in the slot's parameters and filter first and sets the enabled flag
// after.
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
        // Detour looks for the mesh itself while adding, so the wanted position and the invalid
        // state are written once it is done.
        Detail::Store(position, agent->npos);
        agent->state = DT_CROWDAGENT_STATE_INVALID;
    }
    return true;
}

// Position and state are copied out before removeAgent, after which the Detour agent may be
// reused. The slot then answers Position and IsOnMesh.
void Crowd::Impl::Detach(Slot& s) {
    if (const dtCrowdAgent* agent = AgentOf(s)) {
        s.position = Detail::Load(agent->npos);
        s.onMesh = agent->state != DT_CROWDAGENT_STATE_INVALID;
        crowd->removeAgent(s.crowdIndex);
    }
    s.crowdIndex = -1;
}

// Gives this step's speed limit so that the agent comes to rest at the stopping distance. With
// 2.25 left, a stopping distance of 2 and an acceleration of 8, the room is 0.25 and the limit
// sqrt(2 * 8 * 0.25) = 2. A stopping distance of 0 leaves the full speed.
float Crowd::Impl::BrakedSpeed(const Slot& s, const dtCrowdAgent& agent) const {
    const float speed = std::max(0.0f, s.params.speed);
    const float stopping = s.params.stoppingDistance;
    if (stopping <= 0.0f || agent.targetState != DT_CROWDAGENT_TARGET_VALID || agent.ncorners == 0)
        return speed;
    // Detour keeps only the next few corners, so the distance left is known only once the last of
    // them is the path's end.
    if (!(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return speed;  // the end is still far
    float left = Distance2D(agent.npos, agent.cornerVerts);
    for (int i = 1; i < agent.ncorners; ++i)
        left += Distance2D(&agent.cornerVerts[(i - 1) * 3], &agent.cornerVerts[i * 3]);
    const float room = left - stopping;
    if (room <= 0.0f) return 0.0f;
    // Fastest speed from which the agent can still brake to a stop in `room`.
    return std::min(speed, std::sqrt(2.0f * std::max(0.01f, s.params.acceleration) * room));
}

// The slot's own flags are checked first, since Detour knows nothing of a destination that could
// not be snapped. A found path is complete only if its corridor ends in the target's polygon; a
// search that got merely close ends in another one and counts as partial.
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

}  // namespace Engine::Navigation
