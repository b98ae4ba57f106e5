#pragma once
// The arena most navigation tests run on: a 50 x 50 m floor with walls round it and a 6 x 6 x 2 m
// box in the middle. Its top is an island no path reaches.
#include "engine/navigation/NavMeshBuilder.h"

#include <glm/geometric.hpp>

namespace Engine::Navigation::Testing {

inline constexpr float ArenaHalf = 25.0f;
inline constexpr float BoxHalf = 3.0f;
inline constexpr float BoxHeight = 2.0f;

inline NavGeometry ArenaGeometry() {
    NavGeometry g;
    g.AddBox({0.0f, -0.1f, 0.0f}, {ArenaHalf, 0.1f, ArenaHalf});  // floor, top at y = 0
    const float wall = 0.25f;
    g.AddBox({ArenaHalf - wall, 1.5f, 0.0f}, {wall, 1.5f, ArenaHalf});
    g.AddBox({-ArenaHalf + wall, 1.5f, 0.0f}, {wall, 1.5f, ArenaHalf});
    g.AddBox({0.0f, 1.5f, ArenaHalf - wall}, {ArenaHalf, 1.5f, wall});
    g.AddBox({0.0f, 1.5f, -ArenaHalf + wall}, {ArenaHalf, 1.5f, wall});
    g.AddBox({0.0f, BoxHeight / 2.0f, 0.0f}, {BoxHalf, BoxHeight / 2.0f, BoxHalf});
    return g;
}

/// The arena with a few more obstacles: four pillars and a low wall.
inline NavGeometry ObstacleArenaGeometry() {
    NavGeometry g = ArenaGeometry();
    for (float x : {-12.0f, 12.0f}) {
        for (float z : {-12.0f, 12.0f})
            g.AddBox({x, 1.5f, z}, {1.0f, 1.5f, 1.0f});
    }
    g.AddBox({0.0f, 0.5f, 17.0f}, {5.0f, 0.5f, 0.3f});
    return g;
}

/// The arena with a 6 x 6 grid of 1 m pillars 7 m apart: many polygons, many ways round.
inline NavGeometry PillarFieldGeometry() {
    NavGeometry g = ArenaGeometry();
    for (int i = 0; i < 6; ++i) {
        for (int j = 0; j < 6; ++j) {
            const float x = -17.5f + 7.0f * static_cast<float>(i), z = -17.5f + 7.0f * static_cast<float>(j);
            g.AddBox({x, 1.5f, z}, {0.5f, 1.5f, 0.5f});
        }
    }
    return g;
}

inline BuildSettings ArenaSettings() {
    return {};
}

/// Built once per test binary; every test shares it.
inline const NavMesh& Arena() {
    static const NavMesh mesh = BuildNavMesh(ArenaGeometry(), ArenaSettings());
    return mesh;
}

/// True when the segment a-b passes within `margin` of the box footprint (checked every 5 cm).
inline bool CrossesBox(const Vector3& a, const Vector3& b, float margin) {
    const float length = glm::distance(a, b);
    const int steps = std::max(1, static_cast<int>(length / 0.05f));
    for (int i = 0; i <= steps; ++i) {
        const Vector3 p = a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps));
        if (std::abs(p.x) < BoxHalf + margin && std::abs(p.z) < BoxHalf + margin && p.y < BoxHeight - 0.5f)
            return true;
    }
    return false;
}

}  // namespace Engine::Navigation::Testing
