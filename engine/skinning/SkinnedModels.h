#pragma once
// The world's skinned models: each glTF file an animator names ("model") is read once, and serves both the
// animator (its skeleton and clips, with the events of the list written beside it) and the skinned
// renderer (the meshes and skins). Install once at start-up, after the animation system:
//
//   Engine::Skinning::SkinnedModels::Install(world);
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/World.h"
#include "engine/render/Model.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Skinning {

struct SkinnedModel {
    std::shared_ptr<const Render::Model> model;
    std::shared_ptr<const Animation::Skeleton> skeleton;
    std::vector<Animation::Clip> clips;  // without sidecar events
    std::vector<int> nodeBones;          // per model node: its bone, or -1
    std::vector<Matrix4> restNodes;      // per model node: model-space matrix at rest
};

/// The skinned model of an imported model; null (after an error line naming `file`) without a usable skin.
std::shared_ptr<const SkinnedModel> MakeSkinnedModel(Render::Model model, std::string_view file);

/// Appends the bone palette of the model's skin `skin` for a pose (`bones`: model-space bone matrices, as
/// Animator::BoneMatrices gives them; joints that are no bone stay at rest): one matrix per joint.
void AppendPalette(const SkinnedModel& model, int skin, std::span<const Matrix4> bones,
                   std::vector<Matrix4>& out);

class SkinnedModels final : public WorldSystem {
public:
    explicit SkinnedModels(World& world);

    /// Adds the system (and the animation system, if missing) and lets animators read models through it.
    static SkinnedModels& Install(World& world);
    static SkinnedModels* Find();

    /// The model at an assets path, read once; null (one error line, the first time) when it is missing,
    /// broken or has no skin.
    std::shared_ptr<const SkinnedModel> Get(std::string_view path);

    /// The animator's rig: the model's skeleton and clips, plus the events of `clipEvents` (an assets path;
    /// empty for none). A broken events list is refused whole, with its error line: the clips then play
    /// without its events.
    std::shared_ptr<const Animation::ModelRig> ReadRig(std::string_view path, std::string_view clipEvents);

private:
    std::map<std::string, std::shared_ptr<const SkinnedModel>, std::less<>> _models;
};

}  // namespace Engine::Skinning
