#pragma once
// Imported 3D models: meshes, materials, images and the node hierarchy, converted to the engine's left-handed
// axes. Load with LoadGltf, put the GPU copies in a Renderer with UploadModel, and add the nodes' mesh
// instances to a frame with AddModelInstances.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Frame.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"

namespace Engine::Render {

class Renderer;

struct ModelMaterial {
    std::string name;
    Color baseColor{};
    int baseColorImage = -1;  // index into Model::images
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    bool lit = true;
};

struct ModelPrimitive {
    MeshData mesh;
    int material = -1;  // index into Model::materials; -1: default white
};

struct ModelMesh {
    std::string name;
    std::vector<ModelPrimitive> primitives;
};

struct ModelNode {
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vector3 position{0.0f};
    Quaternion rotation = glm::identity<Quaternion>();
    Vector3 scale{1.0f};
    int mesh = -1;  // index into Model::meshes

    Matrix4 LocalMatrix() const;
};

struct Model {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // nodes of the default scene without a parent
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Image> images;

    /// Model-space matrix of a node (its parents' transforms applied).
    Matrix4 NodeMatrix(int node) const;
    /// Index of the first node with this name, -1 if none.
    int FindNode(std::string_view name) const;
};

/// Reads a .gltf (with external or embedded buffers and images) or a .glb file. Empty result and an error
/// line naming the file on failure. Only triangle primitives are kept; skins and animations are ignored for
/// now.
std::optional<Model> LoadGltf(const std::filesystem::path& path);
/// The same from the file's bytes (`binary` for .glb); `file` names it in errors, external buffers and images
/// are looked up in `baseDir`. The hierarchy comes out a tree (one parent per node, each child once, no
/// cycles); files nested deeper than kMaxDataNesting and hierarchies deeper than kMaxNodeDepth are refused.
std::optional<Model> ReadGltf(std::string_view bytes, bool binary, const std::string& file,
                              const std::filesystem::path& baseDir);

/// The deepest node hierarchy a model may have (readers of the hierarchy walk it recursively).
inline constexpr int kMaxNodeDepth = 128;

/// The GPU side of a model in one renderer.
struct UploadedModel {
    std::vector<TextureHandle> textures;          // per image (empty handle where upload failed)
    std::vector<std::vector<MeshHandle>> meshes;  // per mesh, per primitive
    std::vector<Material> materials;              // per model material, textures resolved
};

UploadedModel UploadModel(Renderer& renderer, const Model& model, std::string_view name = "model");
void ReleaseModel(Renderer& renderer, UploadedModel& uploaded);
/// Adds one mesh instance per primitive of every node that has a mesh, placed at `world` x node matrix.
void AddModelInstances(Frame& frame, const Model& model, const UploadedModel& uploaded, const Matrix4& world,
                       uint32_t layers = LayerBit(0));

}  // namespace Engine::Render
