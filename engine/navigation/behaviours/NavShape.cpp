/*
 * Turns the shapes placed in a scene into triangles for the navigation bake. AppendTo is the
 * shared path: it resolves the area, has the concrete shape fill two fresh vectors through
 * AppendLocal, checks each corner in world space, and only then hands everything to the geometry.
 * A shape that fails a check on the way therefore leaves the geometry untouched. The registrations
 * at the end give the reflection system the fields by name.
 */
#include "engine/navigation/behaviours/NavShape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine::Navigation {
namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The bound is inclusive and applies per axis, so the allowed region is a cube around the origin
// and not a sphere.
bool InWorld(const Vector3& v) {
    return std::abs(v.x) <= MaxWorldCoordinate && std::abs(v.y) <= MaxWorldCoordinate &&
           std::abs(v.z) <= MaxWorldCoordinate;
}

}  // namespace

std::string DescribeObject(const GameObject& object) {
    const Scene* scene = object.GetScene();
    return (scene ? scene->Name() : std::string("(no scene)")) + ": " + object.Path();
}

// The walkable test comes first, so a blocking shape never fails on its area: with walkable false,
// an area of 99 still resolves to NotWalkableArea.
std::optional<AreaId> NavShape::ResolvedArea() const {
    if (!walkable) return NotWalkableArea;
    if (area < 0 || area >= MaxAreas) return std::nullopt;
    return static_cast<AreaId>(area);
}

bool NavShape::AppendTo(NavGeometry& geometry) const {
    const std::string where = DescribeObject(GetGameObject());
    const std::optional<AreaId> resolved = ResolvedArea();
    if (!resolved) {
        Log::Error("navmesh: {}: {} has area {} (use 0..{}); left out of the mesh", where, GetType().name,
                   area, MaxAreas - 1);
        return false;
    }
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    if (!AppendLocal(vertices, indices)) return false;  // the shape said why
    const Matrix4 toWorld = GetTransform().LocalToWorld();
    // These world corners serve the checks only. AddMesh receives the local vertices together with
    // the same matrix, so both must keep using toWorld.
    for (const Vector3& v : vertices) {
        const Vector3 corner(toWorld * Vector4(v, 1.0f));
        if (!Finite(corner)) {
            Log::Error("navmesh: {}: {} has a corner that is not a finite number; left out of the mesh",
                       where, GetType().name);
            return false;
        }
        if (!InWorld(corner)) {
            Log::Error(
                "navmesh: {}: {} has a corner at ({}, {}, {}), beyond the world bound of {} m; left out "
                "of the mesh",
                where, GetType().name, corner.x, corner.y, corner.z, MaxWorldCoordinate);
            return false;
        }
    }
    geometry.AddMesh(vertices, indices, toWorld, *resolved);
    return true;
}

// Lets NavGeometry generate the box in a scratch object and moves its two arrays out, replacing
// whatever the output vectors held. AddBox takes half extents: a size of (2, 4, 6) is passed as
// (1, 2, 3). A size of 0 on an axis is accepted.
bool NavBoxShape::AppendLocal(std::vector<Vector3>& vertices, std::vector<std::uint32_t>& indices) const {
    if (!Finite(center) || !Finite(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        Log::Error("navmesh: {}: box size ({}, {}, {}) must be finite and not negative; left out",
                   DescribeObject(GetGameObject()), size.x, size.y, size.z);
        return false;
    }
    NavGeometry box;
    box.AddBox(center, size * 0.5f);
    vertices = std::move(box.vertices);
    indices = std::move(box.indices);
    return true;
}

bool NavCylinderShape::AppendLocal(std::vector<Vector3>& vertices,
                                   std::vector<std::uint32_t>& indices) const {
    if (!Finite(center) || !std::isfinite(radius) || !std::isfinite(height) || radius < 0 || height < 0) {
        Log::Error("navmesh: {}: cylinder radius {} and height {} must be finite and not negative; left out",
                   DescribeObject(GetGameObject()), radius, height);
        return false;
    }
    // Out-of-range counts are corrected silently: 1 becomes 3, the smallest prism, and 500 becomes
    // 64.
    const int sides = std::clamp(segments, 3, 64);
    const float half = height * 0.5f;
    // Ring corners: bottom i at 2i, top i at 2i + 1; then the two cap centres.
    for (int i = 0; i < sides; ++i) {
        const float angle =
            2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        const float x = radius * std::cos(angle), z = radius * std::sin(angle);
        vertices.push_back(center + Vector3(x, -half, z));
        vertices.push_back(center + Vector3(x, half, z));
    }
    // The centres follow the ring, so with 4 sides the ring takes 0 to 7, the bottom centre is 8
    // and the top centre 9. The ring indices below count from 0, so the vertices must be empty on
    // entry, as AppendTo provides.
    const auto bottomCenter = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(center + Vector3(0.0f, -half, 0.0f));
    vertices.push_back(center + Vector3(0.0f, half, 0.0f));
    const std::uint32_t topCenter = bottomCenter + 1;
    // The angle runs counter-clockwise seen from above; caps and sides are wound so that every face
    // points outwards (an up face is clockwise seen from above).
    const auto n = static_cast<std::uint32_t>(sides);
    for (std::uint32_t i = 0; i < n; ++i) {
        // The modulo closes the ring: with 4 sides, i = 3 gives b0 = 6, t0 = 7, and wraps to b1 =
        // 0, t1 = 1.
        const std::uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = 2 * ((i + 1) % n), t1 = b1 + 1;
        indices.insert(indices.end(), {b0, t0, t1, b0, t1, b1});
        // Order decides the facing: with 4 sides and radius 1, t1 lies towards +z and t0 towards
        // +x, and their cross product points to +y. The bottom cap lists its ring corners the
        // other way round to face down.
        indices.insert(indices.end(), {topCenter, t1, t0});
        indices.insert(indices.end(), {bottomCenter, b0, b1});
    }
    return true;
}

// Validates the authored list before copying it, so the caller gets whole triangles whose indices
// all name a vertex. An empty list passes and yields no triangles.
bool NavTriangleShape::AppendLocal(std::vector<Vector3>& vertices,
                                   std::vector<std::uint32_t>& indices) const {
    const std::string where = DescribeObject(GetGameObject());
    if (!triangles) {
        Log::Error("navmesh: {}: triangle shape has no triangle list; left out", where);
        return false;
    }
    const NavTriangleList& list = *triangles;
    if (list.indices.size() % 3 != 0) {
        Log::Error("navmesh: {}: triangle list {} has {} indices, not a multiple of three; left out", where,
                   list.AssetPath(), list.indices.size());
        return false;
    }
    for (std::uint32_t index : list.indices) {
        // An index equal to the vertex count is already out of range: 4 vertices admit 0 to 3.
        if (index >= list.vertices.size()) {
            Log::Error("navmesh: {}: triangle list {} names vertex {} but has {}; left out", where,
                       list.AssetPath(), index, list.vertices.size());
            return false;
        }
    }
    vertices = list.vertices;
    indices = list.indices;
    return true;
}

}  // namespace Engine::Navigation

// The area and walkable fields are registered here on the base; the concrete shapes below register
// just the fields they add.
ENGINE_REGISTER(Engine::Navigation::NavShape) {
    t.Field("area", &Engine::Navigation::NavShape::area);
    t.Field("walkable", &Engine::Navigation::NavShape::walkable);
}
ENGINE_REGISTER(Engine::Navigation::NavBoxShape) {
    t.Field("center", &Engine::Navigation::NavBoxShape::center);
    t.Field("size", &Engine::Navigation::NavBoxShape::size);
}
ENGINE_REGISTER(Engine::Navigation::NavCylinderShape) {
    t.Field("center", &Engine::Navigation::NavCylinderShape::center);
    t.Field("radius", &Engine::Navigation::NavCylinderShape::radius);
    t.Field("height", &Engine::Navigation::NavCylinderShape::height);
    t.Field("segments", &Engine::Navigation::NavCylinderShape::segments);
}
ENGINE_REGISTER(Engine::Navigation::NavTriangleList) {
    t.Field("vertices", &Engine::Navigation::NavTriangleList::vertices);
    t.Field("indices", &Engine::Navigation::NavTriangleList::indices);
}
ENGINE_REGISTER(Engine::Navigation::NavTriangleShape) {
    t.Field("triangles", &Engine::Navigation::NavTriangleShape::triangles);
}
