// Collision triangles from glTF models, through the renderer's importer (same axes as what is drawn).
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/behaviours/MeshCollider.h"
#include "engine/render/Model.h"

#include <map>
#include <utility>

namespace Engine::Physics {

namespace {

// Walks the subtree depth first and appends to the same two lists, so one pair of lists gathers
// every root of the model. A mesh used by two nodes is added twice, each copy under its own node's
// matrix.
void Collect(const Render::Model& model, int node, const std::string& meshName,
             std::vector<Vector3>& vertices, std::vector<uint32_t>& indices) {
    const Render::ModelNode& n = model.nodes[size_t(node)];
    // A negative index means the node carries no mesh. Its children are still visited, since the
    // recursion sits outside this test.
    if (n.mesh >= 0 && size_t(n.mesh) < model.meshes.size()) {
        const Render::ModelMesh& mesh = model.meshes[size_t(n.mesh)];
        if (meshName.empty() || mesh.name == meshName) {
            const Matrix4 m = model.NodeMatrix(node);
            for (const Render::ModelPrimitive& p : mesh.primitives) {
                // Taken before this primitive's vertices go in, because its indices count from its
                // own first vertex. With 24 vertices already gathered, its index 0 becomes 24.
                const uint32_t base = uint32_t(vertices.size());
                for (const Render::Vertex& v : p.mesh.vertices)
                    vertices.push_back(Vector3(m * Vector4(v.position, 1.0f)));
                for (uint32_t i : p.mesh.indices)
                    indices.push_back(base + i);
            }
        }
    }
    for (int child : n.children)
        Collect(model, child, meshName, vertices, indices);
}

}  // namespace

std::shared_ptr<const TriangleMesh> LoadModelTriangles(const std::string& path, const std::string& meshName) {
    // Shared while any collider uses them; loaded again after the last one is gone.
    static std::map<std::pair<std::string, std::string>, std::weak_ptr<const TriangleMesh>> cache;
    const auto key = std::make_pair(path, meshName);
    // An entry whose mesh has expired falls through to a fresh load, which then overwrites it.
    if (auto it = cache.find(key); it != cache.end())
        if (auto mesh = it->second.lock()) return mesh;

    const auto file = Assets::Resolve(path);
    if (!file) {
        Log::Error("Mesh collider model \"{}\": not a path inside the assets folder", path);
        return nullptr;
    }
    const std::optional<Render::Model> model = Render::LoadGltf(*file);
    if (!model) return nullptr;  // the importer logged why
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    for (int root : model->roots)
        Collect(*model, root, meshName, vertices, indices);
    // Also reached when no mesh in the file has the requested name.
    if (indices.empty()) {
        Log::Error("Mesh collider model \"{}\" has no triangles{}{}", path,
                   meshName.empty() ? "" : " in mesh ", meshName);
        return nullptr;
    }
    auto mesh = TriangleMesh::Create(std::move(vertices), std::move(indices), path);
    // Failures are not stored, so a later call tries the file again.
    if (mesh) cache[key] = mesh;
    return mesh;
}

}  // namespace Engine::Physics
