#include "engine/render/MeshOptimize.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace Engine::Render {
namespace {

// Keeps only the vertices the indices use, in the order they are first used.
void CompactVertices(MeshData& mesh) {
    std::vector<unsigned int> remap(mesh.vertices.size());
    const size_t used = meshopt_optimizeVertexFetchRemap(remap.data(), mesh.indices.data(),
                                                         mesh.indices.size(), mesh.vertices.size());
    meshopt_remapIndexBuffer(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(), remap.data());
    std::vector<Vertex> vertices(used);
    meshopt_remapVertexBuffer(vertices.data(), mesh.vertices.data(), mesh.vertices.size(), sizeof(Vertex),
                              remap.data());
    mesh.vertices = std::move(vertices);
    if (mesh.Skinned()) {
        std::vector<VertexSkin> skin(used);
        meshopt_remapVertexBuffer(skin.data(), mesh.skin.data(), mesh.skin.size(), sizeof(VertexSkin),
                                  remap.data());
        mesh.skin = std::move(skin);
    }
}

}  // namespace

void OptimizeMesh(MeshData& mesh) {
    if (mesh.indices.empty() || mesh.vertices.empty()) return;
    meshopt_optimizeVertexCache(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(),
                                mesh.vertices.size());
    // Up to 5% worse for the cache in exchange for fewer pixels shaded twice.
    meshopt_optimizeOverdraw(mesh.indices.data(), mesh.indices.data(), mesh.indices.size(),
                             &mesh.vertices[0].position.x, mesh.vertices.size(), sizeof(Vertex), 1.05f);
    CompactVertices(mesh);
}

namespace {

// For each vertex, every vertex at the same position (itself included), through meshoptimizer's shadow
// indices (`shadow`: one per index): a corner's vertices differ only in what a seam splits (normal, colour,
// uv).
std::vector<std::vector<uint32_t>> SamePosition(const MeshData& mesh, std::vector<uint32_t>& shadow) {
    meshopt_generateShadowIndexBuffer(shadow.data(), mesh.indices.data(), mesh.indices.size(),
                                      &mesh.vertices[0].position.x, mesh.vertices.size(), sizeof(Vector3),
                                      sizeof(Vertex));
    std::vector<std::vector<uint32_t>> groups(mesh.vertices.size());
    for (size_t i = 0; i < shadow.size(); ++i) {
        std::vector<uint32_t>& group = groups[shadow[i]];
        if (std::find(group.begin(), group.end(), mesh.indices[i]) == group.end())
            group.push_back(mesh.indices[i]);
    }
    return groups;
}

// +1 when the mesh's normals point along cross(b - a, c - a) of its triangles, -1 when against.
float Handedness(const MeshData& mesh) {
    float sum = 0;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vector3 face = glm::cross(mesh.vertices[mesh.indices[i + 1]].position - a.position,
                                        mesh.vertices[mesh.indices[i + 2]].position - a.position);
        sum += glm::dot(face, a.normal);
    }
    return sum < 0 ? -1.0f : 1.0f;
}

}  // namespace

std::optional<MeshData> SimplifyMesh(const MeshData& mesh, float fraction) {
    if (mesh.indices.size() < 3 * 8) return std::nullopt;
    const size_t target = std::max<size_t>(3, size_t(float(mesh.indices.size() / 3) * fraction) * 3);
    // Simplified over positions alone: a flat-shaded or multi-coloured mesh has a seam along every edge,
    // and with the seams as borders nothing could collapse.
    std::vector<uint32_t> shadow(mesh.indices.size());
    const std::vector<std::vector<uint32_t>> groups = SamePosition(mesh, shadow);
    // Only the one vertex per position goes in: the simplifier would take the others for seams.
    std::vector<uint32_t> slot(mesh.vertices.size(), UINT32_MAX), vertexOf;
    std::vector<Vector3> positions;
    for (uint32_t& v : shadow) {
        if (slot[v] == UINT32_MAX) {
            slot[v] = static_cast<uint32_t>(positions.size());
            positions.push_back(mesh.vertices[v].position);
            vertexOf.push_back(v);
        }
        v = slot[v];
    }
    std::vector<uint32_t> indices(shadow.size());
    // Error relative to the mesh's size: 5% lets a level go where the eye does not look at it closely.
    float error = 0;
    const size_t count =
        meshopt_simplify(indices.data(), shadow.data(), shadow.size(), &positions[0].x, positions.size(),
                         sizeof(Vector3), target, 0.05f, meshopt_SimplifyLockBorder, &error);
    // Less than a tenth smaller is not worth another mesh.
    if (count == 0 || count > mesh.indices.size() * 9 / 10) return std::nullopt;
    indices.resize(count);
    for (uint32_t& v : indices)
        v = vertexOf[v];
    // Each corner takes the vertex at its position that faced the way its new face does: flat faces stay
    // flat, smooth ones smooth, and a part keeps its own colour and joints at a seam.
    const float hand = Handedness(mesh);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vector3& a = mesh.vertices[indices[i]].position;
        const Vector3 face = hand * glm::cross(mesh.vertices[indices[i + 1]].position - a,
                                               mesh.vertices[indices[i + 2]].position - a);
        for (size_t k = 0; k < 3; ++k) {
            uint32_t best = indices[i + k];
            float bestDot = -std::numeric_limits<float>::infinity();
            for (uint32_t v : groups[indices[i + k]])
                if (const float d = glm::dot(mesh.vertices[v].normal, face); d > bestDot) {
                    bestDot = d;
                    best = v;
                }
            indices[i + k] = best;
        }
    }
    MeshData out{mesh.vertices, std::move(indices), {}};
    out.skin = mesh.skin;
    meshopt_optimizeVertexCache(out.indices.data(), out.indices.data(), out.indices.size(),
                                out.vertices.size());
    CompactVertices(out);
    return out;
}

}  // namespace Engine::Render
