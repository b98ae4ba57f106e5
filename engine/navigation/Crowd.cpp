/*
 * Moves agents over a navigation mesh through Detour's crowd, keeping a slot of its own state
 * beside the Detour agent that does the walking. The slot's crowd index ties the two together:
 * enabled agents have one, disabled agents live in the slot alone, so reads go to the Detour agent
 * when it exists and to the slot otherwise. A destination is snapped to the mesh, then either
 * slides the end of the current corridor or starts a full search. Update loads speed, flags and
 * look-out range into the walking agents, parks the stopped ones, steps Detour once and unparks
 * them.
 */
#include "engine/navigation/Crowd.h"

#include "engine/core/Log.h"
#include "engine/navigation/detail/CrowdImpl.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <limits>
#include <utility>

namespace Engine::Navigation {

using namespace Detail;

Crowd::Crowd(const NavMesh& mesh, const CrowdSettings& settings)
    : _impl(std::make_unique<Impl>(mesh, settings)) {}
Crowd::~Crowd() = default;
Crowd::Crowd(Crowd&&) noexcept = default;
Crowd& Crowd::operator=(Crowd&&) noexcept = default;

// A moved-from crowd has a null _impl and reports false here. The other methods dereference _impl
// unchecked, so such a crowd may only be asked this, assigned to or destroyed.
bool Crowd::IsValid() const {
    return _impl && _impl->crowd;
}
const CrowdSettings& Crowd::Settings() const {
    return _impl->settings;
}

// The slot is made first because Attach reads its parameters and filter. If Detour has no room,
// the slot is taken back, so a failed Add leaves neither a live id nor a changed count.
AgentId Crowd::Add(const Vector3& position, const AgentParams& params, std::uint64_t userValue) {
    Impl& m = *_impl;
    if (!m.crowd) {
        Log::Error("crowd: cannot add an agent, the crowd has no navigation mesh");
        return {};
    }
    auto [id, s] = m.slots.Add();
    s.params = params;
    s.userValue = userValue;
    // Must come before Attach, which snaps with this filter and hands its index to Detour.
    s.filter = m.FilterFor(params.areas);
    if (!m.Attach(s, position)) {
        m.slots.Remove(id);
        Log::Error("crowd: full ({} enabled agents); agent at ({:.2f}, {:.2f}, {:.2f}) not added",
                   m.settings.maxAgents, position.x, position.y, position.z);
        return {};
    }
    s.enabled = true;
    ++m.count;
    return id;
}

// Detach runs while the slot still exists, since it needs the crowd index stored there to free the
// Detour agent.
bool Crowd::Remove(AgentId agent) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return false;
    m.Detach(*s);
    m.slots.Remove(agent);
    --m.count;
    return true;
}

bool Crowd::Contains(AgentId agent) const {
    return _impl->slots.Contains(agent);
}
int Crowd::Count() const {
    return _impl->count;
}

// Disabled agents are listed too: count changes only in Add and Remove, not in SetEnabled.
std::vector<AgentId> Crowd::Agents() const {
    std::vector<AgentId> ids;
    ids.reserve(static_cast<size_t>(_impl->count));
    std::as_const(_impl->slots).ForEach([&](AgentId id, const Slot&) { ids.push_back(id); });
    return ids;
}

// An unknown id yields a shared default set, so the returned reference is never dangling for lack
// of a slot.
const AgentParams& Crowd::Params(AgentId agent) const {
    static const AgentParams none;
    const Slot* s = _impl->Find(agent);
    return s ? s->params : none;
}

// On a disabled agent this only fills the slot; Attach builds the Detour parameters from it when
// the agent is enabled. No new path is searched here, even if the allowed areas change.
void Crowd::SetParams(AgentId agent, const AgentParams& params) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    if (!s) return;
    s->params = params;
    // Set before DetourParams below, which copies the filter index out of the slot.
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
    // Asking for the current state succeeds without work, which keeps a second enable from
    // attaching a second Detour agent.
    if (s->enabled == enabled) return true;
    if (!enabled) {
        // Detach saves the position into the slot, which is where enabling later puts the agent
        // back. The destination is dropped, so a re-enabled agent needs a new SetDestination,
        // while its stopped flag survives.
        m.Detach(*s);
        s->enabled = false;
        s->hasDestination = false;
        s->destinationInvalid = false;
        s->planned = false;
        return true;
    }
    if (!m.Attach(*s, s->position)) {
        Log::Error("crowd: full ({} enabled agents); agent {} stays disabled", m.settings.maxAgents, agent);
        return false;
    }
    s->enabled = true;
    return true;
}

bool Crowd::IsEnabled(AgentId agent) const {
    const Slot* s = _impl->Find(agent);
    return s && s->enabled;
}

// The flag lives in the slot and so also holds for a disabled agent. Zeroing the velocities makes
// a stopped agent start again from rest rather than at its old speed.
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

// Tries the cheapest answer first: keep the current path, then move the corridor's end, then
// search in full. True means the request was taken up, not that a path exists yet; Status tells
// that.
bool Crowd::SetDestination(AgentId agent, const Vector3& destination) {
    Impl& m = *_impl;
    Slot* s = m.Find(agent);
    dtCrowdAgent* a = s && s->enabled ? m.AgentOf(*s) : nullptr;
    if (!a) return false;
    // A destination that moved less than the tolerance since the one being walked to changes nothing
    // worth a search or a corridor edit: chasers re-aim every frame at targets that barely moved.
    if (m.settings.retarget == RetargetMode::AdjustCorridor && s->hasDestination && !s->destinationInvalid &&
        s->planned && glm::distance(destination, s->destination) < m.settings.retargetTolerance) {
        // The stored destination is left as it was, so small moves add up. With a tolerance of
        // 0.1, a target creeping 0.06 per call along a line is kept once, then acted on at 0.12.
        ++m.stats.keptDestinations;
        return true;
    }
    // Stored as given, before snapping, because Destination returns it and Warp snaps it again.
    s->destination = destination;
    s->hasDestination = true;
    const Snap target = m.SnapToMesh(destination, s->filter);
    if (!target.ref) {
        s->destinationInvalid = true;
        // With planned cleared, TryAdjust refuses, so the next reachable destination gets a full
        // search.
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

// The snap comes before any change, so a failed warp leaves the agent as it was. A disabled agent
// only has its slot updated and takes its place in the crowd when enabled.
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
    // The agent just added starts without a path, so the old corridor cannot be adjusted and the
    // destination is searched again from the new place.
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

// Outside Update a stopped agent has its real state back, so being parked does not make it look
// off the mesh.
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

// Adds up the straight legs from the agent to the corridor's end, so corners at (0,0,0), (3,0,0)
// and (3,0,4) give 3 + 4 = 7. For a partial path that end is the nearest point reached, not the
// destination.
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
    // Refilled on each call, even one that returns below, and spent by TryAdjust in the
    // SetDestination calls up to the next Update.
    m.driftBudget = m.settings.maxDriftReplansPerUpdate;
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (!m.crowd || !(dt > 0.0f)) return;
    for (Slot& s : m.slots) {
        dtCrowdAgent* a = m.AgentOf(s);
        if (!a) continue;
        if (s.stopped) {
            // Parked as "not walking" for this step: the crowd neither moves nor pushes it, but its
            // neighbours still see it and steer around.
            s.savedState = a->state;
            a->state = DT_CROWDAGENT_STATE_INVALID;
            continue;
        }
        // Detour's copy of the top speed is overwritten each step; the slot keeps the real one, so
        // braking never wears it down.
        a->params.maxSpeed = m.BrakedSpeed(s, *a);
        // Avoidance samples velocities to steer round the neighbours: only an agent walking towards a
        // destination needs it, and the wide look-out that goes with it. One without a destination, or
        // braked to a stand at it, still keeps apart from those it touches at a fraction of the cost.
        const bool walking = s.hasDestination && !s.destinationInvalid && a->params.maxSpeed > 0.0f &&
                             a->targetState != DT_CROWDAGENT_TARGET_NONE &&
                             a->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
        // Rebuilt from the slot each step, so avoidance returns as soon as the agent walks again.
        const unsigned char flags = Impl::UpdateFlags(s.params);
        a->params.updateFlags =
            walking ? flags : static_cast<unsigned char>(flags & ~DT_CROWD_OBSTACLE_AVOIDANCE);
        a->params.collisionQueryRange = Impl::QueryRange(a->params.radius, walking);
    }
    m.crowd->update(dt, nullptr);
    // Has to follow the step: without it a parked agent would stay in the invalid state, and
    // Status would report its path as Invalid.
    for (Slot& s : m.slots) {
        dtCrowdAgent* a = s.stopped ? m.AgentOf(s) : nullptr;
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
