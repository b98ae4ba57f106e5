/*
 * Builds simple meshes from code: round shapes by revolving a profile about the y axis, flat ones
 * from grids and corner lists. Each builder writes vertices with outward normals and then calls
 * FixWinding, which turns the triangles to agree with those normals and drops collapsed ones. The
 * helpers can therefore be loose about triangle order, but not about normals. Vertices are shared
 * only where position, normal and uv all agree.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render::Primitives {

namespace {

constexpr float kPi = 3.14159265358979f;

struct ProfilePoint {
    float radius;
    float y;
    Vector2 normal;  // (outward radial, up)
};

// Revolves a profile (listed top to bottom) about the y axis; the seam column is duplicated for the uvs.
void Revolve(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments, float yMin, float yMax) {
    // Indices are offset by what the mesh already holds, so parts can be appended to one another.
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    // With 8 segments there are 9 columns; the last repeats the first's position with u = 1.
    // Sharing them would run the whole image backwards across the last strip.
    const uint32_t columns = static_cast<uint32_t>(segments) + 1;
    for (const ProfilePoint& p : profile) {
        for (uint32_t s = 0; s < columns; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float a = u * 2.0f * kPi;
            const Vector3 radial(std::sin(a), 0.0f, std::cos(a));
            Vertex v;
            v.position = radial * p.radius + Vector3(0, p.y, 0);
            v.normal = Math::Normalized(radial * p.normal.x + Vector3(0, p.normal.y, 0));
            // v runs from 0 at yMax to 1 at yMin, by height rather than along the surface; the two
            // must differ.
            v.uv = {u, (yMax - p.y) / (yMax - yMin)};
            mesh.vertices.push_back(v);
        }
    }
    // Written as r + 1 < size because size - 1 would wrap around on an empty profile.
    for (uint32_t r = 0; r + 1 < profile.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // a and b lie on one ring, c and d below them: with 9 columns, base 0, r = 1 and s = 2
            // they are 11, 12, 20 and 21. On a pole's ring two corners coincide and one triangle
            // of the pair collapses.
            const uint32_t a = base + r * columns + s;
            const uint32_t b = a + 1;
            const uint32_t c = a + columns;
            const uint32_t d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
}

// Adds a flat cap with vertices of its own, since the wall's rim normals point sideways and
// sharing them would shade the edge as rounded. Both caps list their triangles in the same order;
// FixWinding flips the one facing down.
void Disc(MeshData& mesh, float y, float radius, float normalY, int segments) {
    const uint32_t center = static_cast<uint32_t>(mesh.vertices.size());
    Vertex c;
    c.position = {0, y, 0};
    c.normal = {0, normalY, 0};
    c.uv = {0.5f, 0.5f};
    mesh.vertices.push_back(c);
    for (int s = 0; s <= segments; ++s) {
        const float a = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
        Vertex v;
        v.position = {std::sin(a) * radius, y, std::cos(a) * radius};
        v.normal = c.normal;
        v.uv = {0.5f + std::sin(a) * 0.5f, 0.5f - std::cos(a) * 0.5f};
        mesh.vertices.push_back(v);
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s)
        mesh.indices.insert(mesh.indices.end(), {center, center + 1 + s, center + 2 + s});
}

// Appends rings + 1 points, equator included, so `rings` must be at least 1. The profile has to
// run downward, so the top half is added first.
void Hemisphere(std::vector<ProfilePoint>& profile, float radius, float centerY, bool top, int rings) {
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        // Top: from the pole (angle 0) down to the equator; bottom: equator down to the pole.
        const float angle = top ? t * kPi * 0.5f : kPi * 0.5f + t * kPi * 0.5f;
        const float ny = std::cos(angle);
        const float nr = std::sin(angle);
        profile.push_back({nr * radius, centerY + ny * radius, {nr, ny}});
    }
}

}  // namespace

// Needs valid indices and outward normals. The kept order is the one whose cross product (b - a) x
// (c - a) points along the normals. Unused vertices stay, so the remaining indices hold.
void FixWinding(MeshData& mesh) {
    std::vector<uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
        const Vector3& pa = mesh.vertices[a].position;
        const Vector3 face = glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
        // The cross product is twice the area long, so triangles below about 5e-8 square units go.
        // A threshold is used because rounding leaves a sphere's lower pole with a tiny radius
        // instead of zero.
        if (glm::dot(face, face) < 1e-14f) continue;
        // Only the sign of the dot product matters, so the sum is not normalised.
        const Vector3 normal = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
        if (glm::dot(face, normal) < 0) std::swap(b, c);
        kept.insert(kept.end(), {a, b, c});
    }
    mesh.indices = std::move(kept);
}

MeshData Cube() {
    MeshData mesh;
    struct Face {
        Vector3 normal, right, up;
    };
    // right/up give the image orientation on each face as seen from outside.
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Face& f : faces) {
        // Four vertices per face, 24 in all: the three faces meeting at a corner need different
        // normals.
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        const Vector2 corners[4] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // top-left, clockwise
        for (const Vector2& c : corners) {
            Vertex v;
            // For the -z face, corner (-1, 1) gives position (-0.5, 0.5, -0.5) and uv (0, 0), the
            // image's top-left.
            v.position = (f.normal + f.right * c.x + f.up * c.y) * 0.5f;
            v.normal = f.normal;
            v.uv = {(c.x + 1) * 0.5f, (1 - c.y) * 0.5f};
            mesh.vertices.push_back(v);
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    FixWinding(mesh);
    return mesh;
}

MeshData Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring step the profile would hold just the two poles, and every triangle would
    // collapse.
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int r = 0; r <= rings; ++r) {
        const float angle = static_cast<float>(r) / static_cast<float>(rings) * kPi;
        profile.push_back(
            {std::sin(angle) * 0.5f, std::cos(angle) * 0.5f, {std::sin(angle), std::cos(angle)}});
    }
    MeshData mesh;
    Revolve(mesh, profile, segments, -0.5f, 0.5f);
    FixWinding(mesh);
    return mesh;
}

MeshData Capsule(int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    std::vector<ProfilePoint> profile;
    // The two equators, at y = 0.5 and y = -0.5, both have horizontal normals, so the strip
    // Revolve puts between them is the straight wall. Total height is 2.
    Hemisphere(profile, 0.5f, 0.5f, true, capRings);
    Hemisphere(profile, 0.5f, -0.5f, false, capRings);
    MeshData mesh;
    Revolve(mesh, profile, segments, -1.0f, 1.0f);
    FixWinding(mesh);
    return mesh;
}

MeshData Cylinder(int segments) {
    segments = std::max(segments, 3);
    MeshData mesh;
    Revolve(mesh, {{0.5f, 1.0f, {1, 0}}, {0.5f, -1.0f, {1, 0}}}, segments, -1.0f, 1.0f);
    Disc(mesh, 1.0f, 0.5f, 1.0f, segments);
    Disc(mesh, -1.0f, 0.5f, -1.0f, segments);
    FixWinding(mesh);
    return mesh;
}

MeshData Plane(int cells) {
    cells = std::max(cells, 1);
    MeshData mesh;
    // Vertices per side, one more than cells: 10 cells give 11 x 11 = 121 vertices and 200
    // triangles.
    const uint32_t n = static_cast<uint32_t>(cells) + 1;
    for (uint32_t j = 0; j < n; ++j) {
        for (uint32_t i = 0; i < n; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cells);
            const float t = static_cast<float>(j) / static_cast<float>(cells);
            Vertex v;
            v.position = {-5.0f + 10.0f * u, 0.0f, 5.0f - 10.0f * t};  // image top at +z
            v.normal = {0, 1, 0};
            v.uv = {u, t};
            mesh.vertices.push_back(v);
        }
    }
    for (uint32_t j = 0; j + 1 < n; ++j) {
        for (uint32_t i = 0; i + 1 < n; ++i) {
            // With n = 11, the cell at i = 2, j = 1 has a = 13 and the corners 14, 25 and 24,
            // going around.
            const uint32_t a = j * n + i;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
        }
    }
    FixWinding(mesh);
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    const Vector2 corners[4] = {{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}};
    for (const Vector2& c : corners) {
        Vertex v;
        v.position = {c.x, c.y, 0};
        // Faces -z, so a viewer looking along +z sees the image upright, with u growing toward +x.
        v.normal = {0, 0, -1};
        v.uv = {c.x + 0.5f, 0.5f - c.y};
        mesh.vertices.push_back(v);
    }
    mesh.indices = {0, 1, 2, 0, 2, 3};
    FixWinding(mesh);
    return mesh;
}

}  // namespace Engine::Render::Primitives
