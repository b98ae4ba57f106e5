#pragma once
// CPU-side triangle meshes and axis-aligned bounds.
//
// Triangles wind clockwise when seen from their front side (the usual left-handed order), so for a
// triangle (a, b, c) the outward normal is cross(b - a, c - a).
#include <array>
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

/// The most joints one skinned mesh may use: the shaders index the bone palette with a byte, and the limit
/// keeps a character's palette small enough to upload every frame.
inline constexpr int kMaxSkinJoints = 128;

/// How one vertex follows the joints of its skin: up to four joint indices (into the draw's bone palette)
/// with weights that sum to 1. Unused slots have weight 0.
struct VertexSkin {
    std::array<uint8_t, 4> joints{};
    Vector4 weights{1, 0, 0, 0};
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
    std::vector<VertexSkin> skin;   // empty (a rigid mesh) or one per vertex

    bool Skinned() const { return !skin.empty(); }

    size_t TriangleCount() const { return indices.size() / 3; }
    /// Box around every vertex (zero box when there are none).
    Bounds ComputeBounds() const;
    /// False (with the reason in `why`, if given) when indices are not a multiple of 3 or point past the end,
    /// or the skin is not one entry per vertex.
    bool Validate(const char** why = nullptr) const;
};

}  // namespace Engine::Render
