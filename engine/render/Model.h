#pragma once
// Imported 3D models: meshes, materials, images, the node hierarchy, skins and animations, converted to the
// engine's left-handed axes. Load with LoadGltf, put the GPU copies in a Renderer with UploadModel, and add
// the nodes' mesh instances to a frame with AddModelInstances. Skins and animations are plain data: whoever
// animates the nodes works out the bone palette (SkinPalette) and hands it to the frame.
#include <filesystem>
#include <optional>
#include <span>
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
    /// Simplified levels of detail, coarser as they go (level 1 first), each holding only the vertices it
    /// uses.
    std::vector<MeshData> lods;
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
    int skin = -1;  // index into Model::skins; only with a mesh

    Matrix4 LocalMatrix() const;
};

/// The joints a skinned mesh follows. Vertex joint index i names joints[i]; a joint's bone matrix is
/// (joint's model-space matrix) x inverseBinds[i], taken relative to the skinned node.
struct ModelSkin {
    std::string name;
    std::vector<int> joints;            // node indices, at most kMaxSkinJoints
    std::vector<Matrix4> inverseBinds;  // one per joint (identity where the file gives none)
    int skeleton = -1;                  // the node at the root of the joints, -1 when the file names none
};

enum class AnimationPath : uint8_t { Translation, Rotation, Scale };
enum class Interpolation : uint8_t { Linear, Step, CubicSpline };

/// Keyframes driving one transform part of one node.
struct AnimationChannel {
    int node = -1;
    AnimationPath path = AnimationPath::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;  // seconds, finite, never decreasing
    // Components() floats per key: translation and scale x, y, z; rotation a unit quaternion x, y, z, w.
    // CubicSpline keys hold in-tangent, value, out-tangent one after the other.
    std::vector<float> values;

    int Components() const { return path == AnimationPath::Rotation ? 4 : 3; }
};

struct ModelAnimation {
    std::string name;
    std::vector<AnimationChannel> channels;
    float duration = 0.0f;  // the last key time of any channel
};

struct Model {
    std::vector<ModelNode> nodes;
    std::vector<int> roots;  // nodes of the default scene without a parent
    std::vector<ModelMesh> meshes;
    std::vector<ModelMaterial> materials;
    std::vector<Image> images;
    std::vector<ModelSkin> skins;
    std::vector<ModelAnimation> animations;

    /// Model-space matrix of a node (its parents' transforms applied).
    Matrix4 NodeMatrix(int node) const;
    /// Index of the first node with this name, -1 if none.
    int FindNode(std::string_view name) const;
};

/// Writes the bone palette of `skin` with the nodes posed by `nodeMatrices` (model space, one per node) for
/// a mesh on node `skinnedNode`: joints.size() matrices, to be placed in Frame::bones.
void SkinPalette(const Model& model, int skin, std::span<const Matrix4> nodeMatrices, int skinnedNode,
                 std::vector<Matrix4>& out);

/// What the import does to meshes beyond reading them.
struct ImportOptions {
    bool optimize = true;        // reorder for the vertex cache, overdraw and vertex fetch (OptimizeMesh)
    bool levelsOfDetail = true;  // simplified levels for every skinned mesh (kLodFractions)
};

/// Reads a .gltf (with external or embedded buffers and images) or a .glb file. Empty result and an error
/// line naming the file on failure. Only triangle primitives are kept. A skin, an animation channel or a
/// primitive's joints and weights that do not hold together are left out with an error line naming them;
/// the rest of the file still loads. Morph target weights are not animated.
std::optional<Model> LoadGltf(const std::filesystem::path& path, const ImportOptions& options = {});
/// The same from the file's bytes (`binary` for .glb); `file` names it in errors, external buffers and images
/// are looked up in `baseDir`. The hierarchy comes out a tree (one parent per node, each child once, no
/// cycles); files nested deeper than kMaxDataNesting and hierarchies deeper than kMaxNodeDepth are refused.
std::optional<Model> ReadGltf(std::string_view bytes, bool binary, const std::string& file,
                              const std::filesystem::path& baseDir, const ImportOptions& options = {});

/// The deepest node hierarchy a model may have (readers of the hierarchy walk it recursively).
inline constexpr int kMaxNodeDepth = 128;

/// The GPU side of a model in one renderer.
struct UploadedModel {
    std::vector<TextureHandle> textures;          // per image (empty handle where upload failed)
    std::vector<std::vector<MeshHandle>> meshes;  // per mesh, per primitive
    /// Per mesh, per primitive, per level of detail from level 1 (ModelPrimitive::lods).
    std::vector<std::vector<std::vector<MeshHandle>>> lodMeshes;
    std::vector<Material> materials;  // per model material, textures resolved
};

UploadedModel UploadModel(Renderer& renderer, const Model& model, std::string_view name = "model");
void ReleaseModel(Renderer& renderer, UploadedModel& uploaded);
/// Adds one mesh instance per primitive of every node that has a mesh, placed at `world` x node matrix.
/// Skinned nodes are posed by the nodes' own transforms (their palette appended to Frame::bones).
void AddModelInstances(Frame& frame, const Model& model, const UploadedModel& uploaded, const Matrix4& world,
                       uint32_t layers = LayerBit(0));

}  // namespace Engine::Render
