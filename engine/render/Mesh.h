#pragma once
// CPU-side triangle meshes and axis-aligned bounds.
//
// Triangles wind clockwise when seen from their front side (the usual left-handed order), so for a
// triangle (a, b, c) the outward normal is cross(b - a, c - a).
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

struct Vertex {
    Vector3 position{0};
    Vector3 normal{0, 0, -1};
    Vector2 uv{0};
    Color color{};
};

struct Bounds {
    Vector3 min{0};
    Vector3 max{0};

    Vector3 Center() const { return (min + max) * 0.5f; }
    Vector3 Extents() const { return (max - min) * 0.5f; }
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y && p.z <= max.z;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

/// The bounds of `local` after `transform` (conservative box around the transformed box).
Bounds TransformBounds(const Bounds& local, const Matrix4& transform);

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t TriangleCount() const { return indices.size() / 3; }
    /// Box around every vertex (zero box when there are none).
    Bounds ComputeBounds() const;
    /// False (with the reason in `why`, if given) when indices are not a multiple of 3 or point past the end.
    bool Validate(const char** why = nullptr) const;
};

}  // namespace Engine::Render
