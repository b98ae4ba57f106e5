#pragma once
// The world's animation: loads clips, controllers and override sets once per path, and once per frame (in
// the Update hook, so after-frame callbacks see the final poses) advances every enabled Animator, applies
// its pose to the objects it drives and delivers its clip events.
//
//   Engine::Animation::AnimatorWorld::Install(world);  // once, at start-up
#include "engine/animation/AnimatorInstance.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Animation {

class Animator;

/// A skeleton and clips read from a model file (a skinned glTF), the clips carrying the events of a list
/// written beside it. Built by whatever reads models (the skinning module); animators naming a "model" share
/// it.
struct ModelRig {
    std::shared_ptr<const Skeleton> skeleton;
    std::vector<std::shared_ptr<const Clip>> clips;
};
/// Reads the rig of `model` with the events of `clipEvents` (empty: none); null after logging why.
using ModelRigReader =
    std::function<std::shared_ptr<const ModelRig>(std::string_view model, std::string_view clipEvents)>;

class AnimatorWorld final : public WorldSystem {
public:
    explicit AnimatorWorld(World& world);
    ~AnimatorWorld() override;

    /// Gives `world` its animation system, or returns the one it has.
    static AnimatorWorld& Install(World& world);
    /// The current world's animation system; null when none was installed.
    static AnimatorWorld* Find();

    /// Files of the assets folder, read once per path; a broken or missing file logs its error the first
    /// time and gives null from then on, silently.
    std::shared_ptr<const Controller> GetController(std::string_view path);
    std::shared_ptr<const Clip> GetClip(std::string_view path);
    std::shared_ptr<const OverrideSet> GetOverrideSet(std::string_view path);

    /// Who reads the models animators name (the animation module itself reads no model files).
    void SetModelRigReader(ModelRigReader reader) { _rigReader = std::move(reader); }
    bool HasModelRigReader() const { return bool(_rigReader); }
    /// The rig of a model and event list, read once per pair; null (logged the first time) when either is
    /// missing or broken, or nothing reads models.
    std::shared_ptr<const ModelRig> GetModelRig(std::string_view model, std::string_view clipEvents);

    void Update() override;

    /// Animators advanced each frame: the enabled ones (used by Animator).
    void Add(Animator& animator);
    void Remove(const Animator& animator);
    size_t Count() const { return _animators.size(); }

private:
    World& _world;
    std::map<std::string, std::shared_ptr<const Controller>, std::less<>> _controllers;
    std::map<std::string, std::shared_ptr<const Clip>, std::less<>> _clips;
    std::map<std::string, std::shared_ptr<const OverrideSet>, std::less<>> _overrideSets;
    std::map<std::string, std::shared_ptr<const ModelRig>, std::less<>> _rigs;
    ModelRigReader _rigReader;
    std::vector<Ref<Animator>> _animators;
};

}  // namespace Engine::Animation
