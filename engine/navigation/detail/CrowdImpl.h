#pragma once
// Engine-internal: the state behind a Crowd, shared by its source files.
#include "engine/core/Assert.h"
#include "engine/core/HandlePool.h"
#include "engine/navigation/Crowd.h"
#include "engine/navigation/detail/MeshData.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <source_location>
#include <vector>

namespace Engine::Navigation::Detail {

// dtCrowd gives every agent a corridor of this many polygons.
inline constexpr int CorridorCapacity = 256;
inline constexpr int SlideVisitedMax = 32;
// How close the slid corridor end must land to the new destination to count as reaching it.
inline constexpr float SlideTolerance = 0.01f;
inline constexpr int RemainingPathMax = 256;

struct Slot {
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

inline bool SameVector(const float* a, const float* b) {
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

inline float Distance2D(const float* a, const float* b) {
    return std::sqrt(dtVdist2DSqr(a, b));
}

inline bool IsPending(unsigned char targetState) {
    return targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace Engine::Navigation::Detail

namespace Engine::Navigation {

struct Crowd::Impl {
    using Slot = Detail::Slot;
    using Snap = Detail::Snap;
    using SnapMemo = Detail::SnapMemo;
    using SlideMemo = Detail::SlideMemo;

    std::shared_ptr<Detail::MeshData> mesh;  // outlives the crowd objects below
    CrowdSettings settings;
    dtCrowd* crowd = nullptr;
    dtNavMeshQuery* query = nullptr;  // ours: the crowd's own query is not reachable for writing
    HandlePool<AgentId, Slot> slots;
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

    // Every operation on one agent looks it up here: a removed agent's id asserts, naming the caller.
    Slot* Find(AgentId id, std::source_location where = std::source_location::current()) {
        Slot* s = slots.Find(id);
        if (!s && !id.IsNull()) [[unlikely]]
            FailAssert("agent is live", where.file_name(), static_cast<int>(where.line()),
                       fmt::format("crowd: {}: agent {} was removed", where.function_name(), id));
        return s;
    }
    const Slot* Find(AgentId id, std::source_location where = std::source_location::current()) const {
        return const_cast<Impl*>(this)->Find(id, where);
    }
    dtCrowdAgent* AgentOf(const Slot& s) const {
        return s.crowdIndex >= 0 ? crowd->getEditableAgent(s.crowdIndex) : nullptr;
    }

    std::uint8_t FilterFor(AreaMask areas);
    dtCrowdAgentParams DetourParams(const Slot& s) const;
    /// Detour's per-agent update flags for these parameters.
    static unsigned char UpdateFlags(const AgentParams& a);
    /// How far round itself an agent looks for neighbours and walls.
    static float QueryRange(float radius, bool walking);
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

}  // namespace Engine::Navigation
