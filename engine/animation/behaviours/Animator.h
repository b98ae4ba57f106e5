#pragma once
// A controller playing on a scene object's rigid hierarchy, or on the skeleton of a skinned model.
// Rigid: bones are child objects (by path under the animator's object) whose local position, rotation and
// scale the clips drive. Skinned ("model", a glTF path): the bones are the model's first skin's joints (and
// the nodes above them), resting where the file puts them, its animations are clips by their names and
// "clipEvents" names the events list written beside it; the pose stays in the animator (BoneMatrices) for
// a skinned renderer and bone attachments to read, no object moves. Float channels drive float
// properties that game code binds by path; flag channels switch child objects on and off. Clip events call
// the method of that name (with the event's int, when the method takes one) on the behaviours of the
// animator's object, after the pose is applied. Disabling the behaviour (a ragdoll taking over) leaves the
// pose as it is.
//
//   {"type": "Engine::Animation::Animator", "controller": "anim/arms.controller.json",
//    "clips": ["anim/idle.clip.json", "anim/fire.clip.json"], "overrides": "anim/pistol.overrides.json",
//    "bones": [{"name": "arm", "path": "Arm"}, {"name": "hand", "path": "Arm/Hand"}],
//    "floats": [{"path": "Weapon/Slide", "default": 0}], "flags": ["Arm/Hand/Magazine"],
//    "cullWhenUnseen": true}
//   {"type": "Engine::Animation::Animator", "controller": "anim/arms.controller.json",
//    "model": "models/arms/Arms.glb", "clipEvents": "models/arms/Arms.events.json"}
#include "engine/animation/AnimatorInstance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Animation {

class AnimatorWorld;

/// One bone of the rigid hierarchy: the name the clips use and the child object it moves.
struct AnimatorBone {
    ENGINE_RECORD(AnimatorBone)
public:
    std::string name;
    std::string path;  // under the animator's object; empty for the object itself
};

/// A float channel the clips may drive, and its value when none does.
struct AnimatorFloat {
    ENGINE_RECORD(AnimatorFloat)
public:
    std::string path;
    float defaultValue = 0;
};

class Animator : public Behaviour {
    ENGINE_BEHAVIOUR(Animator, Behaviour)
public:
    /// The running controller; null when the controller file is missing or broken (an error said why) or
    /// before the animator first runs in a world with an AnimatorWorld.
    AnimatorInstance* Instance();

    // Parameters, by name or by hash; unknown names log once and do nothing.
    void SetFloat(std::string_view name, float value);
    void SetFloat(std::uint32_t hash, float value);
    /// Damped toward `value` over `dampTime` seconds, stepped by `dt` (call once a frame).
    void SetFloat(std::string_view name, float value, float dampTime, float dt);
    void SetFloat(std::uint32_t hash, float value, float dampTime, float dt);
    void SetInt(std::string_view name, int value);
    void SetInt(std::uint32_t hash, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(std::uint32_t hash, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(std::uint32_t hash);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(std::uint32_t hash);
    float GetFloat(std::string_view name);
    float GetFloat(std::uint32_t hash);
    int GetInt(std::string_view name);
    bool GetBool(std::string_view name);
    bool GetBool(std::uint32_t hash);

    // Layers and states.
    /// Index of the layer, or -1.
    int GetLayerIndex(std::string_view name);
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer);
    void CrossFade(std::string_view state, float seconds, int layer = 0);
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    /// The layer's current state's name (empty without a controller) and its normalised time.
    std::string CurrentStateName(int layer = 0);
    std::uint32_t CurrentStateHash(int layer = 0);
    float NormalizedTime(int layer = 0);
    bool IsInTransition(int layer = 0);

    /// Swaps the controller's clips by the override set file (the arms taking the equipped weapon's clips);
    /// an empty path goes back to the controller's own clips.
    void SetOverrides(std::string_view overrideSetPath);

    /// Float channel `path` calls `set` with its value after each update where a clip drives it.
    void BindFloat(std::string path, std::function<void(float)> set);

    /// Whether anyone sees the object this frame (the renderer or the game says); with "cullWhenUnseen" an
    /// unseen animator keeps time, transitions and events going but skips its pose.
    void SetVisible(bool visible) { _visible = visible; }
    bool CullWhenUnseen() const { return _cullWhenUnseen; }
    bool IsVisible() const { return _visible; }

    /// Skinned mode: the model file named, the skeleton (null before the first run or when the model could
    /// not be read) and every bone's transform in the model's space for the pose shown now (the rest pose
    /// until the first evaluated update). Empty in rigid mode.
    const std::string& ModelPath() const { return _modelPath; }
    const Skeleton* GetSkeleton();
    std::span<const Matrix4> BoneMatrices();
    /// Index of a bone by name, or -1.
    int FindBone(std::string_view name);
    /// Counts the updates that changed BoneMatrices, so readers can tell a new pose from the last one.
    std::uint64_t PoseVersion() const { return _poseVersion; }

    void OnEnable() override;
    void OnDisable() override;

    // Called by the animator world.
    void Tick(AnimatorWorld& world, float dt);

private:
    bool Build(AnimatorWorld& world);
    std::shared_ptr<Skeleton> RigidSkeleton();
    void ApplyPose();
    void DeliverEvents();

    std::string _controllerPath;
    std::vector<std::string> _clipPaths;
    std::string _modelPath;
    std::string _clipEventsPath;
    std::string _overridesPath;
    std::vector<AnimatorBone> _bones;
    std::vector<AnimatorFloat> _floats;
    std::vector<std::string> _flags;
    bool _cullWhenUnseen = false;

    bool _built = false;
    bool _visible = true;
    ClipLibrary _library;
    std::unique_ptr<AnimatorInstance> _instance;
    std::vector<Matrix4> _boneMatrices;  // skinned mode: model space, by bone
    std::uint64_t _poseVersion = 0;
    std::vector<Ref<GameObject>> _boneObjects;  // by bone index; empty where the path found nothing
    std::vector<Ref<GameObject>> _flagObjects;  // by flag channel
    std::vector<std::function<void(float)>> _floatSetters;  // by float channel
    std::set<std::string, std::less<>> _unhandled;          // event names no behaviour took, logged once each
};

}  // namespace Engine::Animation
