/*
 * Works out where a model's nodes stand, makes GPU copies of its data and queues them for drawing.
 * UploadModel builds lists parallel to the model's own, so AddModelInstances can use one mesh,
 * primitive or material index on both sides; those lists must keep their order between the two
 * calls. Skinned nodes get their bones from SkinPalette, fed with matrices from NodeMatrix.
 */
#include "engine/render/Model.h"

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Renderer.h"

namespace Engine::Render {

// Scale applies first, then rotation, then translation: with scale 2 and position x = 5, an
// unrotated point at x = 1 lands at 2 + 5 = 7, not (1 + 5) * 2 = 12.
Matrix4 ModelNode::LocalMatrix() const {
    return glm::translate(Matrix4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(Matrix4(1.0f), scale);
}

Matrix4 Model::NodeMatrix(int node) const {
    Matrix4 m(1.0f);
    // Walk up the parents; the depth guard stops a malformed cycle.
    for (int n = node, depth = 0; n >= 0 && n < static_cast<int>(nodes.size()) && depth < 1024; ++depth) {
        // Each parent goes on the left: for C under B under A, m becomes C, then B * C, then A * B
        // * C. An index outside the list ends the walk, so a bad `node` yields identity.
        m = nodes[static_cast<size_t>(n)].LocalMatrix() * m;
        n = nodes[static_cast<size_t>(n)].parent;
    }
    return m;
}

int Model::FindNode(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].name == name) return static_cast<int>(i);
    return -1;
}

void SkinPalette(const Model& model, int skin, std::span<const Matrix4> nodeMatrices, int skinnedNode,
                 std::vector<Matrix4>& out) {
    // Cleared before the check, so a bad skin index leaves an empty palette, which
    // AddModelInstances takes as unskinned.
    out.clear();
    if (skin < 0 || skin >= static_cast<int>(model.skins.size())) return;
    const ModelSkin& s = model.skins[static_cast<size_t>(skin)];
    // A bad joint index gives identity instead of being skipped: vertices pick bones by position
    // in the palette, so each joint must keep its slot.
    const auto node = [&](int n) {
        return n >= 0 && static_cast<size_t>(n) < nodeMatrices.size() ? nodeMatrices[static_cast<size_t>(n)]
                                                                      : Matrix4(1.0f);
    };
    // Bones are relative to the skinned node, whose matrix the instance transform already carries.
    // A node scaled to nothing has no inverse; its mesh collapses anyway.
    const Matrix4 at = node(skinnedNode);
    // With the node at x = 3, a joint at 5 and an inverse bind of -5, the bone shifts by -3 + 5 -
    // 5 = -3; the instance's +3 then leaves the vertex at its bind position.
    const Matrix4 toNode = glm::determinant(at) != 0.0f ? glm::inverse(at) : Matrix4(1.0f);
    out.reserve(s.joints.size());
    for (size_t j = 0; j < s.joints.size(); ++j)
        out.push_back(toNode * node(s.joints[j]) *
                      (j < s.inverseBinds.size() ? s.inverseBinds[j] : Matrix4(1.0f)));
}

UploadedModel UploadModel(Renderer& renderer, const Model& model, std::string_view name) {
    UploadedModel out;
    // Textures come before materials, which copy their handles.
    for (size_t i = 0; i < model.images.size(); ++i)
        out.textures.push_back(
            renderer.CreateTexture(model.images[i], {}, std::string(name) + " image " + std::to_string(i)));
    for (const ModelMaterial& m : model.materials) {
        Material mat;
        mat.color = m.baseColor;
        if (m.baseColorImage >= 0 && m.baseColorImage < static_cast<int>(out.textures.size()))
            mat.mainTexture = out.textures[static_cast<size_t>(m.baseColorImage)];
        mat.blend = m.blend;
        mat.alphaCutoff = m.alphaCutoff;
        mat.doubleSided = m.doubleSided;
        mat.lit = m.lit;
        out.materials.push_back(mat);
    }
    for (const ModelMesh& mesh : model.meshes) {
        std::vector<MeshHandle>& handles = out.meshes.emplace_back();
        auto& lods = out.lodMeshes.emplace_back();
        for (const ModelPrimitive& p : mesh.primitives) {
            handles.push_back(renderer.CreateMesh(p.mesh, std::string(name) + " " + mesh.name));
            // Added even when the primitive has no levels, so lodMeshes and meshes share their
            // indices.
            std::vector<MeshHandle>& levels = lods.emplace_back();
            for (size_t l = 0; l < p.lods.size(); ++l)
                levels.push_back(renderer.CreateMesh(
                    p.lods[l], std::string(name) + " " + mesh.name + " level " + std::to_string(l + 1)));
        }
    }
    return out;
}

void ReleaseModel(Renderer& renderer, UploadedModel& uploaded) {
    for (auto& list : uploaded.meshes)
        for (MeshHandle h : list)
            renderer.DestroyMesh(h);
    for (auto& mesh : uploaded.lodMeshes)
        for (auto& levels : mesh)
            for (MeshHandle h : levels)
                renderer.DestroyMesh(h);
    for (TextureHandle t : uploaded.textures)
        renderer.DestroyTexture(t);
    uploaded = {};
}

void AddModelInstances(Frame& frame, const Model& model, const UploadedModel& uploaded, const Matrix4& world,
                       uint32_t layers) {
    std::vector<Matrix4> nodeMatrices, palette;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const ModelNode& node = model.nodes[n];
        if (node.mesh < 0 || node.mesh >= static_cast<int>(model.meshes.size()) ||
            node.mesh >= static_cast<int>(uploaded.meshes.size()))
            continue;
        const Matrix4 matrix = world * model.NodeMatrix(static_cast<int>(n));
        const ModelMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
        const auto& handles = uploaded.meshes[static_cast<size_t>(node.mesh)];
        palette.clear();
        if (node.skin >= 0) {
            // Filled at the first skinned node and reused for later ones; a model without skins
            // skips the cost.
            if (nodeMatrices.empty())
                for (size_t k = 0; k < model.nodes.size(); ++k)
                    nodeMatrices.push_back(model.NodeMatrix(static_cast<int>(k)));
            SkinPalette(model, node.skin, nodeMatrices, static_cast<int>(n), palette);
        }
        // Read before the append: with 40 bones already in the frame and 25 joints, this node's
        // range is 40 to 64, shared by its primitives.
        const auto firstBone = static_cast<uint32_t>(frame.bones.size());
        frame.bones.insert(frame.bones.end(), palette.begin(), palette.end());
        for (size_t p = 0; p < mesh.primitives.size() && p < handles.size(); ++p) {
            if (handles[p].IsNull()) continue;
            MeshInstance instance;
            instance.mesh = handles[p];
            const int m = mesh.primitives[p].material;
            if (m >= 0 && m < static_cast<int>(uploaded.materials.size()))
                instance.material = uploaded.materials[static_cast<size_t>(m)];
            instance.transform = matrix;
            instance.layers = layers;
            if (mesh.primitives[p].mesh.Skinned() && !palette.empty()) {
                instance.firstBone = firstBone;
                instance.boneCount = static_cast<uint32_t>(palette.size());
            }
            frame.meshes.push_back(instance);
        }
    }
}

}  // namespace Engine::Render
