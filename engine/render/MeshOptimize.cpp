#include "engine/render/MeshOptimize.h"

#include <meshoptimizer.h>

#include <algorithm>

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

std::optional<MeshData> SimplifyMesh(const MeshData& mesh, float fraction) {
    if (mesh.indices.size() < 3 * 8) return std::nullopt;
    const size_t target = std::max<size_t>(3, size_t(float(mesh.indices.size() / 3) * fraction) * 3);
    std::vector<uint32_t> indices(mesh.indices);
    // Error relative to the mesh's size: 5% lets a level go where the eye does not look at it closely.
    float error = 0;
    const size_t count = meshopt_simplify(indices.data(), mesh.indices.data(), mesh.indices.size(),
                                          &mesh.vertices[0].position.x, mesh.vertices.size(), sizeof(Vertex),
                                          target, 0.05f, meshopt_SimplifyLockBorder, &error);
    // Less than a tenth smaller is not worth another mesh.
    if (count == 0 || count > mesh.indices.size() * 9 / 10) return std::nullopt;
    indices.resize(count);
    MeshData out{mesh.vertices, std::move(indices), {}};
    out.skin = mesh.skin;
    meshopt_optimizeVertexCache(out.indices.data(), out.indices.data(), out.indices.size(),
                                out.vertices.size());
    CompactVertices(out);
    return out;
}

}  // namespace Engine::Render
