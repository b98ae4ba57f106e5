/*
 * Adds a skinned model to the frame in the pose its Animator holds. AddToFrame first appends a
 * bone palette per skinned node to the frame and grows a box around everything those bones can
 * move. It then tests the box against the cameras, which sets the Animator's visibility and the
 * level of detail, and last appends a mesh instance per primitive pointing at its node's palette.
 * The instances are added even when no camera sees the box.
 */
#include "engine/skinning/SkinnedMeshRenderer.h"

#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/Frame.h"
#include "engine/render/Frustum.h"
#include "engine/render/Renderer.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/skinning/SkinnedModels.h"

#include <algorithm>
#include <limits>

ENGINE_REGISTER(Engine::Skinning::SkinnedMeshRenderer) {
    t.Field("lodDistances", &Engine::Skinning::SkinnedMeshRenderer::_lodDistances);
}

namespace Engine::Skinning {

// Returns false and leaves the tint alone for a name that is not a colour property; all accepted
// names set the same single tint.
bool SkinnedMeshRenderer::SetColor(std::string_view property, const Color& color) {
    if (!Render::MaterialProperties::IsColorProperty(property)) return false;
    _tint = color;  // multiplies the model's own colours
    return true;
}

// Counts the distances already reached: with 10 and 25, a distance of 5 gives level 0, 10 gives 1
// and 30 gives 2. Level 0 is the full mesh.
int SkinnedMeshRenderer::LevelAt(float distance) const {
    int level = 0;
    for (float from : _lodDistances)
        if (distance >= from) ++level;
    return level;
}

void SkinnedMeshRenderer::AddToFrame(Render::RenderWorld& world, Render::Frame& frame) {
    Animation::Animator* animator = GetGameObject().GetBehaviour<Animation::Animator>();
    SkinnedModels* models = SkinnedModels::Find();
    if (!animator || animator->ModelPath().empty() || !models) {
        // Logged once per renderer, as this runs every frame and the flag is not cleared here.
        if (!_warned)
            Log::Error("{}: SkinnedMeshRenderer: {}", GetGameObject().Path(),
                       !animator ? "no Animator on the object"
                       : models  ? "the Animator names no \"model\""
                                 : "the world has no skinned models (install the skinning module)");
        _warned = true;
        return;
    }
    const std::shared_ptr<const SkinnedModel> skinned = models->Get(animator->ModelPath());
    if (!skinned) return;
    const Render::Model& model = *skinned->model;
    const Render::UploadedModel* uploaded = world.ModelFor(skinned->model, animator->ModelPath());
    if (!uploaded) return;
    const std::span<const Matrix4> bones = animator->BoneMatrices();
    const Matrix4 placement = GetTransform().LocalToWorld();
    const uint32_t layers = LayerBits();
    Render::Renderer& renderer = world.GetRenderer();

    // One palette per skinned node, then the box every bone can carry the meshes to.
    struct Draw {
        // `firstBone` indexes the frame's shared bone list, not the model's skeleton.
        size_t node;
        uint32_t firstBone, boneCount;
    };
    std::vector<Draw> draws;
    // Starts inside out so that the first min and max take over the first bounds whole; `hasBox`
    // tells whether that ever happened.
    Render::Bounds box{Vector3(std::numeric_limits<float>::max()),
                       Vector3(-std::numeric_limits<float>::max())};
    bool hasBox = false;
    for (size_t n = 0; n < model.nodes.size(); ++n) {
        const Render::ModelNode& node = model.nodes[n];
        if (node.mesh < 0 || size_t(node.mesh) >= uploaded->meshes.size() || node.skin < 0 ||
            size_t(node.skin) >= model.skins.size())
            continue;
        // Read before the append, so the size difference gives the palette's length: with 40
        // matrices already in the frame and 25 added, first is 40 and count 25.
        const auto first = uint32_t(frame.bones.size());
        AppendPalette(*skinned, node.skin, bones, frame.bones);
        const auto count = uint32_t(frame.bones.size()) - first;
        draws.push_back({n, first, count});
        // A skinned vertex is a weighted mean of its positions under several bones, so a box
        // around the whole mesh moved by each bone holds it in any pose. This is larger than the
        // true outline but needs no look at the vertices.
        for (Render::MeshHandle handle : uploaded->meshes[size_t(node.mesh)])
            if (const Render::Bounds* local = renderer.MeshBounds(handle))
                for (uint32_t b = first; b < frame.bones.size(); ++b) {
                    const Render::Bounds moved = Render::TransformBounds(*local, placement * frame.bones[b]);
                    box.min = glm::min(box.min, moved.min);
                    box.max = glm::max(box.max, moved.max);
                    hasBox = true;
                }
    }

    // Seen by a camera whose mask takes our layer; the nearest such camera picks the level of detail.
    float nearest = std::numeric_limits<float>::max();
    // Stays false when no bounds were found, so such a model counts as unseen.
    _seen = false;
    if (hasBox)
        for (const Render::Camera& camera : frame.cameras) {
            if ((camera.cullingMask & layers) == 0) continue;
            const auto frustum =
                Render::Frustum::FromMatrix(Render::ViewProjectionMatrix(camera, world.Screen()));
            if (!frustum.Intersects(box)) continue;
            _seen = true;
            nearest = std::min(nearest, glm::length(box.Center() - camera.position));
        }
    animator->SetVisible(_seen);
    // An unseen model goes back to level 0 instead of keeping a level from an earlier frame.
    _lastLevel = _seen ? LevelAt(nearest) : 0;

    for (const Draw& d : draws) {
        const auto mesh = size_t(model.nodes[d.node].mesh);
        const auto& primitives = model.meshes[mesh].primitives;
        const auto& handles = uploaded->meshes[mesh];
        for (size_t p = 0; p < primitives.size() && p < handles.size(); ++p) {
            Render::MeshHandle handle = handles[p];
            // The reduced meshes start at level 1, hence the - 1. A level past the end takes the
            // coarsest: level 3 with two reduced meshes uses index 1. Without any, the full mesh
            // stays.
            if (_lastLevel > 0 && mesh < uploaded->lodMeshes.size() && p < uploaded->lodMeshes[mesh].size()) {
                const auto& levels = uploaded->lodMeshes[mesh][p];
                if (!levels.empty())
                    handle = levels[size_t(std::min<int>(_lastLevel, int(levels.size()))) - 1];
            }
            if (handle.IsNull()) continue;
            Render::MeshInstance instance{handle, {}, placement, layers};
            // A primitive without a valid material keeps the instance's default one, and the tint
            // still applies to it.
            const int m = primitives[p].material;
            if (m >= 0 && size_t(m) < uploaded->materials.size())
                instance.material = uploaded->materials[size_t(m)];
            // Refers to the instance's own material, so the tint does not alter the uploaded one
            // that other objects use.
            Color& c = instance.material.color;
            c = {c.r * _tint.r, c.g * _tint.g, c.b * _tint.b, c.a * _tint.a};
            // A primitive without skinning data gets no palette range and is placed by the
            // object's transform alone.
            if (primitives[p].mesh.Skinned()) {
                instance.firstBone = d.firstBone;
                instance.boneCount = d.boneCount;
            }
            frame.meshes.push_back(instance);
        }
    }
}

}  // namespace Engine::Skinning
