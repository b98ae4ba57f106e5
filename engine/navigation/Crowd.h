#pragma once
// Agents walking a navigation mesh together: path following, local avoidance, arrival.
//
// The crowd owns agent positions. Agents are named by AgentId handles (engine/core/Handle.h); a removed
// agent's id stays invalid even after its slot is reused. Contains asks whether an id is live; any other
// call with a removed agent's id asserts (engine/core/Assert.h) and does nothing; a null id does nothing.
// Typical frame: set destinations, then Update(dt), then read positions and velocities back.
//
// Re-targeting is cheap: a destination close to the previous one (same or neighbouring polygon,
// reachable by sliding along the surface) moves the end of the agent's existing path corridor
// instead of searching a new path. A destination far away, or one the current path has drifted
// `replanDistance` from since the last full search, is searched in full.
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine::Navigation {

using AgentId = Handle<struct AgentTag>;

enum class AvoidanceQuality { None, Low, Medium, Good, High };

struct AgentParams {
    float radius = 0.5f;
    float height = 2.0f;
    float speed = 3.5f;             // top speed, m/s
    float acceleration = 8.0f;      // m/s², also used to brake
    float stoppingDistance = 0.0f;  // brakes to stand this far (along the path) short of the destination
    AreaMask areas = AllAreas;      // areas the agent may walk on
    AvoidanceQuality avoidance = AvoidanceQuality::Good;  // steering around other agents
    float separation = 2.0f;  // how hard it keeps apart from neighbours (0: not at all)
};

enum class RetargetMode {
    AdjustCorridor,  // move the corridor end for nearby destinations (the default)
    AlwaysReplan,    // search a full path on every destination change (for comparison)
};

/// Enabled agents one crowd can hold at most; the crowd's tables are sized by the setting up front.
inline constexpr int kMaxCrowdAgents = 10000;

struct CrowdSettings {
    int maxAgents = 256;          // enabled agents at once [Limit: 1..kMaxCrowdAgents]
    float maxAgentRadius = 1.0f;  // sizes the neighbour grid and how far agents are snapped onto the mesh
    Vector3 placementExtents{2.0f, 4.0f, 2.0f};  // search box half size for Add, Warp, SetDestination
    RetargetMode retarget = RetargetMode::AdjustCorridor;
    float replanDistance = 6.0f;       // full search once the destination drifted this far from the last one
    int maxDriftReplansPerUpdate = 8;  // spreads those drift searches over frames
    float retargetTolerance = 0.1f;    // AdjustCorridor: a destination this close to the current one is kept
};

struct CrowdStats {
    std::uint64_t fullReplans = 0;
    std::uint64_t corridorAdjustments = 0;
    std::uint64_t keptDestinations = 0;  // calls within the retarget tolerance of the current destination
};

class Crowd {
public:
    explicit Crowd(const NavMesh& mesh, const CrowdSettings& settings = {});
    ~Crowd();
    Crowd(Crowd&&) noexcept;
    Crowd& operator=(Crowd&&) noexcept;
    Crowd(const Crowd&) = delete;
    Crowd& operator=(const Crowd&) = delete;

    /// False when built on an empty mesh; such a crowd accepts no agents.
    bool IsValid() const;
    const CrowdSettings& Settings() const;

    /// Adds an enabled agent at the mesh point nearest `position`. An agent away from the mesh is
    /// kept where it is and does not move until warped onto it. Invalid id when the crowd is full.
    AgentId Add(const Vector3& position, const AgentParams& params = {}, std::uint64_t userValue = 0);
    bool Remove(AgentId agent);
    bool Contains(AgentId agent) const;
    int Count() const;
    /// Ids of all agents, in slot order.
    std::vector<AgentId> Agents() const;

    const AgentParams& Params(AgentId agent) const;
    void SetParams(AgentId agent, const AgentParams& params);
    std::uint64_t UserValue(AgentId agent) const;
    void SetUserValue(AgentId agent, std::uint64_t value);

    /// A disabled agent takes no part in the crowd: it keeps its position, drops its path, blocks
    /// nobody. Enabling puts it back on the mesh at its position. False if the crowd is full.
    bool SetEnabled(AgentId agent, bool enabled);
    bool IsEnabled(AgentId agent) const;
    /// A stopped agent keeps its path but stands still (others steer around it). Allowed on any agent.
    void SetStopped(AgentId agent, bool stopped);
    bool IsStopped(AgentId agent) const;

    /// Heads for the mesh point nearest `destination`. False (status Invalid) when no mesh is near
    /// it, and on a disabled agent (nothing happens).
    bool SetDestination(AgentId agent, const Vector3& destination);
    /// Forgets the destination; the agent brakes to a halt.
    void ClearDestination(AgentId agent);
    /// The destination last asked for (as given).
    Vector3 Destination(AgentId agent) const;

    /// Teleports to the mesh point nearest `position`, without pathing; works on disabled agents.
    /// An enabled agent heading somewhere searches a fresh path from there. False (agent untouched)
    /// when no mesh is near.
    bool Warp(AgentId agent, const Vector3& position);

    Vector3 Position(AgentId agent) const;
    Vector3 Velocity(AgentId agent) const;
    /// Where the path steering wants to go this frame before avoidance; handy for facing.
    Vector3 DesiredVelocity(AgentId agent) const;
    bool IsOnMesh(AgentId agent) const;
    PathStatus Status(AgentId agent) const;
    /// Distance left along the path (0 without destination, infinity while pending or invalid).
    float RemainingDistance(AgentId agent) const;

    /// Moves every enabled, unstopped agent by `dt` seconds.
    void Update(float dt);

    const CrowdStats& Stats() const;
    void ResetStats();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Navigation
