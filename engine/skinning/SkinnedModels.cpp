/*
 * Turns glTF models into what animators need (skeleton and clips) and what drawing needs (meshes,
 * skins, rest matrices), and poses into bone palettes. Install points the animation world's rig
 * requests at ReadRig, which fetches the model through Get and its cache by path. AppendPalette
 * touches no shared state: a model and a pose are enough.
 */
#include "engine/skinning/SkinnedModels.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/skinning/BoneAttachment.h"
#include "engine/skinning/ModelRig.h"
#include "engine/skinning/SkinnedMeshRenderer.h"

namespace Engine::Skinning {

std::shared_ptr<const SkinnedModel> MakeSkinnedModel(Render::Model model, std::string_view file) {
    std::optional<ModelRigData> rig = RigFromModel(model, file);
    if (!rig) return nullptr;
    auto made = std::make_shared<SkinnedModel>();
    made->skeleton = std::make_shared<const Animation::Skeleton>(std::move(rig->skeleton));
    made->clips = std::move(rig->clips);
    made->nodeBones = std::move(rig->nodeBones);
    // Has to come before `model` is moved away below.
    for (size_t n = 0; n < model.nodes.size(); ++n)
        made->restNodes.push_back(model.NodeMatrix(int(n)));
    made->model = std::make_shared<const Render::Model>(std::move(model));
    return made;
}

// Adds to the end of `out` without clearing it, so palettes can share one buffer; a skin index out
// of range adds nothing.
void AppendPalette(const SkinnedModel& model, int skin, std::span<const Matrix4> bones,
                   std::vector<Matrix4>& out) {
    if (skin < 0 || size_t(skin) >= model.model->skins.size()) return;
    const Render::ModelSkin& s = model.model->skins[size_t(skin)];
    for (size_t j = 0; j < s.joints.size(); ++j) {
        const auto joint = size_t(s.joints[j]);
        // With an empty `bones`, every joint falls back to its rest matrix.
        const int bone = joint < model.nodeBones.size() ? model.nodeBones[joint] : -1;
        const Matrix4& at =
            bone >= 0 && size_t(bone) < bones.size() ? bones[size_t(bone)] : model.restNodes[joint];
        // The inverse bind brings a vertex into the joint's space and the bone carries it on to
        // model space: for a joint bound 1 m up, a vertex at 2 m lies 1 m along it and follows its
        // turn.
        out.push_back(at * s.inverseBinds[j]);
    }
}

SkinnedModels::SkinnedModels(World&) {
    // Scenes name these in their data; touching their types here keeps their registrations linked in.
    (void)SkinnedMeshRenderer::StaticType();
    (void)BoneAttachment::StaticType();
}

SkinnedModels& SkinnedModels::Install(World& world) {
    SkinnedModels* models = world.GetSystem<SkinnedModels>();
    if (!models) models = &world.AddSystem<SkinnedModels>(world);
    Animation::AnimatorWorld& animation = Animation::AnimatorWorld::Install(world);
    // The reader keeps a bare pointer, so it must not be called once this system is gone.
    animation.SetModelRigReader([models](std::string_view path, std::string_view clipEvents) {
        return models->ReadRig(path, clipEvents);
    });
    return *models;
}

SkinnedModels* SkinnedModels::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<SkinnedModels>() : nullptr;
}

std::shared_ptr<const SkinnedModel> SkinnedModels::Get(std::string_view path) {
    if (auto it = _models.find(path); it != _models.end()) return it->second;
    std::shared_ptr<const SkinnedModel> loaded;
    const auto file = Assets::Resolve(path);
    std::optional<Render::Model> model;
    if (!file)
        Log::Error("{}: (top): not a path inside the assets folder", path);
    else
        model = Render::LoadGltf(*file);  // says what went wrong itself
    if (model) loaded = MakeSkinnedModel(std::move(*model), path);
    // A failed load is stored as null too, so later calls neither read the file nor log again.
    _models.emplace(std::string(path), loaded);
    return loaded;
}

std::shared_ptr<const Animation::ModelRig> SkinnedModels::ReadRig(std::string_view path,
                                                                  std::string_view clipEvents) {
    const std::shared_ptr<const SkinnedModel> model = Get(path);
    if (!model) return nullptr;
    // Copied because the events go into the clips: the cached ones stay without them for animators
    // naming another list.
    std::vector<Animation::Clip> clips = model->clips;
    if (!clipEvents.empty()) {
        std::string error;
        // An absent list is recognised by the wording of `error`, so the text matched below must
        // agree with LoadClipEvents.
        if (std::optional<Animation::ClipEventSet> events = Animation::LoadClipEvents(clipEvents, &error))
            Animation::ApplyClipEvents(*events, clipEvents, clips);  // logs a refusal itself
        else if (error.find("missing or unreadable") != std::string::npos)
            Log::Error("{}", error);  // the readers log broken files, not absent ones
    }
    auto rig = std::make_shared<Animation::ModelRig>();
    rig->skeleton = model->skeleton;
    for (Animation::Clip& clip : clips)
        rig->clips.push_back(std::make_shared<const Animation::Clip>(std::move(clip)));
    return rig;
}

}  // namespace Engine::Skinning
