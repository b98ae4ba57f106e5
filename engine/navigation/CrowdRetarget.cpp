// Re-targeting: a nearby destination moves the end of the existing corridor; anything else searches.
#include "engine/navigation/detail/CrowdImpl.h"

#include <DetourPathCorridor.h>

#include <algorithm>

namespace Engine::Navigation {

using namespace Detail;

// Finds the nearest polygon the filter allows within the placement box; a ref of 0 means none. The
// last answer is remembered, so sending a group to the very same point with the same filter costs
// one lookup, and misses are remembered too.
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

// Only files the request; Detour searches during later updates, and until then the status is
// pending. The target is noted as the point from which TryAdjust measures drift. It needs a target
// with a nonzero ref.
void Crowd::Impl::FullReplan(Slot& s, const Snap& target) {
    crowd->requestMoveTarget(s.crowdIndex, target.ref, target.point);
    s.planned = true;
    s.plannedTarget = Detail::Load(target.point);
    ++stats.fullReplans;
}

// Walks along the surface from start to end and records the polygons crossed. Agents that share a
// corridor end and a target reuse one result. The reference points at the single memo, so the next
// call with other inputs overwrites it.
const SlideMemo& Crowd::Impl::Slide(dtPolyRef startRef, const float* start, const float* end,
                                    std::uint8_t filter) {
    SlideMemo& m = slideMemo;
    if (m.valid && m.startRef == startRef && m.filter == filter && SameVector(m.start, start) &&
        SameVector(m.end, end)) {
        return m;
    }
    // Marked valid before the walk so that a failed one is remembered as well, through ok.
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

// True means the path now leads to the target; false leaves the corridor untouched and the caller
// must search in full.
bool Crowd::Impl::TryAdjust(Slot& s, dtCrowdAgent& agent, const Snap& target) {
    if (!s.planned || agent.state == DT_CROWDAGENT_STATE_INVALID) return false;

    // A corridor edited now would be replaced when the search result arrives, so only the
    // requested point may change.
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
    // With a limit of 6, a target 6.5 from the last searched one forces a search. Once the budget
    // is spent, further agents keep sliding until Update refills it. A limit of 0 turns this off.
    if (settings.replanDistance > 0.0f && drift > settings.replanDistance && driftBudget > 0) {
        --driftBudget;
        return false;
    }
    // A cheap test that spares the surface walk for targets beyond the neighbouring polygon.
    if (target.ref != last && !Detail::Adjacent(*mesh->mesh, last, target.ref)) return false;

    const SlideMemo& slide = Slide(last, agent.corridor.getTarget(), target.point, s.filter);
    if (!slide.ok || slide.visited[static_cast<size_t>(slide.visitedCount - 1)] != target.ref ||
        Distance2D(slide.result, target.point) > SlideTolerance) {
        return false;  // a wall or gap lies between: only a search finds the way
    }
    std::array<dtPolyRef, CorridorCapacity> path{};
    const int oldCount = agent.corridor.getPathCount();
    std::copy_n(agent.corridor.getPath(), oldCount, path.begin());
    // Joins the walk to the path at a polygon they share; the walk starts in the last one, so
    // there is one. Path A, B, C with walk C, D becomes A, B, C, D, while walk C, B shortens it to
    // A, B.
    const int newCount = dtMergeCorridorEndMoved(path.data(), oldCount, CorridorCapacity - 1,
                                                 slide.visited.data(), slide.visitedCount);
    agent.corridor.setCorridor(target.point, path.data(), newCount);
    // Kept equal to the corridor's last polygon, which is how StatusOf recognises a complete path.
    agent.targetRef = target.ref;
    dtVcopy(agent.targetPos, target.point);
    return true;
}

}  // namespace Engine::Navigation
