#pragma once
// An animator: one character's run of a controller. It owns the parameter values and each layer's playing
// states, and each Update(dt) advances them, takes transitions, evaluates clips and blend trees into the
// final pose and lists the clip events crossed. Names are resolved once, when the animator is made.
#include "engine/animation/BlendWeights.h"
#include "engine/animation/Clip.h"
#include "engine/animation/Controller.h"
#include "engine/animation/Pose.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Animation {

/// Clips by name, shared between every animator that plays them.
using ClipLibrary = std::map<std::string, std::shared_ptr<const Clip>, std::less<>>;

/// A clip event crossed during an update, for the behaviours on the animated object.
struct FiredEvent {
    std::string name;
    int intArg = 0;
    bool hasInt = false;
    int layer = 0;
    std::uint32_t stateHash = 0;
};

class AnimatorInstance {
public:
    /// Problems with the controller (Controller::Problems), clips it names that `clips` lacks and mask bones
    /// the skeleton lacks are logged, one line each, naming `controller->name`; the animator still plays what
    /// it can (a missing clip plays as the rest pose).
    AnimatorInstance(std::shared_ptr<const Controller> controller, std::shared_ptr<const Skeleton> skeleton,
                     const ClipLibrary& clips);

    const Controller& GetController() const { return *_controller; }
    const Skeleton& GetSkeleton() const { return *_skeleton; }

    // Parameters: an index from FindParameter (−1 when missing) is the fast way; names and hashes look it up.
    int FindParameter(std::string_view name) const;
    int FindParameter(std::uint32_t hash) const;
    void SetFloat(int index, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Lookup(name), value); }
    void SetFloat(std::uint32_t hash, float value) { SetFloat(Lookup(hash), value); }
    /// Moves the float toward `value` as a critically damped spring with `dampTime` seconds of smoothing,
    /// stepped by `dt` (see Damping.h); a zero damp time sets it at once.
    void SetFloat(int index, float value, float dampTime, float dt);
    void SetFloat(std::string_view name, float value, float dampTime, float dt) {
        SetFloat(Lookup(name), value, dampTime, dt);
    }
    void SetFloat(std::uint32_t hash, float value, float dampTime, float dt) {
        SetFloat(Lookup(hash), value, dampTime, dt);
    }
    void SetInt(int index, int value);
    void SetInt(std::string_view name, int value) { SetInt(Lookup(name), value); }
    void SetInt(std::uint32_t hash, int value) { SetInt(Lookup(hash), value); }
    void SetBool(int index, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(Lookup(name), value); }
    void SetBool(std::uint32_t hash, bool value) { SetBool(Lookup(hash), value); }
    /// A trigger stays set until a transition that tests it is taken, or until reset.
    void SetTrigger(int index) { SetTriggerValue(index, true); }
    void SetTrigger(std::string_view name) { SetTrigger(Lookup(name)); }
    void SetTrigger(std::uint32_t hash) { SetTrigger(Lookup(hash)); }
    void ResetTrigger(int index) { SetTriggerValue(index, false); }
    void ResetTrigger(std::string_view name) { ResetTrigger(Lookup(name)); }
    void ResetTrigger(std::uint32_t hash) { ResetTrigger(Lookup(hash)); }
    float GetFloat(int index) const;
    float GetFloat(std::string_view name) const { return GetFloat(Lookup(name)); }
    float GetFloat(std::uint32_t hash) const { return GetFloat(Lookup(hash)); }
    int GetInt(int index) const;
    int GetInt(std::string_view name) const { return GetInt(Lookup(name)); }
    int GetInt(std::uint32_t hash) const { return GetInt(Lookup(hash)); }
    /// A bool's value, or whether a trigger is set.
    bool GetBool(int index) const;
    bool GetBool(std::string_view name) const { return GetBool(Lookup(name)); }
    bool GetBool(std::uint32_t hash) const { return GetBool(Lookup(hash)); }

    // Layers and states.
    int LayerCount() const { return int(_layers.size()); }
    int FindLayer(std::string_view name) const;
    /// Clamped to 0..1; the first layer always counts fully and keeps 1.
    void SetLayerWeight(int layer, float weight);
    float GetLayerWeight(int layer) const;
    /// Index of the state in the layer, by name or by hash, or −1.
    int FindState(int layer, std::string_view name) const;
    int FindState(int layer, std::uint32_t hash) const;
    /// Fades from whatever the layer shows now to the state from its start, over `seconds` (0: at once).
    /// Fading into the state already playing starts it again.
    void CrossFade(std::string_view state, float seconds, int layer = 0);
    void CrossFade(std::uint32_t stateHash, float seconds, int layer = 0);
    /// Switches the layer to the state at once, at `normalizedTime` (0 = its start), ending any fade.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
    void Play(std::uint32_t stateHash, int layer = 0, float normalizedTime = 0);
    /// The layer's current state (the source while a transition runs), its name and its normalised time
    /// (1 = one play through; above 1 after the end of a state that does not loop, or after loops).
    std::uint32_t CurrentStateHash(int layer) const;
    const std::string& CurrentStateName(int layer) const;
    float NormalizedTime(int layer) const;
    bool IsInTransition(int layer) const;
    /// The state a running transition goes to (its hash), or 0.
    std::uint32_t NextStateHash(int layer) const;

    /// Replaces clips by name for this animator (the arms taking the weapon's clips); names the set lists but
    /// `clips` lacks are logged and keep the original. Replaces any earlier override set.
    void SetOverrides(const OverrideSet& overrides, const ClipLibrary& clips);
    void ClearOverrides();

    /// A disabled animator keeps its last pose and neither advances nor fires events.
    void SetEnabled(bool enabled) { _enabled = enabled; }
    bool IsEnabled() const { return _enabled; }

    /// Advances by `dt` seconds: times, transitions, the final pose and this update's events. With
    /// `evaluatePose` false (a character nobody sees) times, transitions and events go on as usual but the
    /// pose keeps its last value, for a fraction of the cost.
    void Update(float dt, bool evaluatePose = true);
    const Pose& GetPose() const { return _pose; }
    const std::vector<FiredEvent>& Events() const { return _events; }

private:
    struct ClipSlot {
        std::string name;
        std::shared_ptr<const Clip> original, clip;
        BoundClip bound;
    };
    struct ResolvedCondition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::True;
        float threshold = 0;
    };
    struct ResolvedTransition {
        int to = -1;
        std::vector<ResolvedCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0, offset = 0;
        bool canTransitionToSelf = false;
    };
    struct ResolvedMotion {
        int slot = -1;  // a clip slot, or
        int tree = -1;  // a blend tree
    };
    struct ResolvedChild {
        ResolvedMotion motion;
        float timeScale = 1;
    };
    struct ResolvedTree {
        BlendTreeType type = BlendTreeType::Simple1D;
        int x = -1, y = -1;
        std::vector<float> thresholds;
        std::vector<Vector2> positions;
        FreeformLayout freeform;
        std::vector<ResolvedChild> children;
    };
    struct ResolvedState {
        std::uint32_t hash = 0;
        ResolvedMotion motion;
        float speed = 1;
        int speedParameter = -1;
        int loop = -1;  // -1: the clip's own flag; 0 or 1: the state's
        std::vector<ResolvedTransition> transitions;
    };
    struct Leaf {
        int slot;
        float weight;
        float timeScale;
    };
    struct Playing {
        int state = -1;
        double normalized = 0, previous = 0;
        bool fresh = true;  // first update: events at the start moment count
        std::vector<Leaf> leaves;
    };
    struct LayerState {
        float weight = 1;
        LayerBlending blending = LayerBlending::Override;
        BoneMask mask;
        std::vector<ResolvedState> states;
        std::vector<ResolvedTransition> anyState;
        Playing current, next;
        bool inTransition = false, fromFrozen = false;
        float elapsed = 0, duration = 0;
        Pose frozen, output;
    };
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
        float velocity = 0;  // of damped floats
    };

    int Lookup(std::string_view name) const;
    int Lookup(std::uint32_t hash) const;
    bool Expect(int index, ParameterType type, const char* what) const;
    void SetTriggerValue(int index, bool value);
    int Slot(const std::string& clip, const ClipLibrary& clips);
    ResolvedMotion Resolve(const Motion& motion, const ClipLibrary& clips);
    ResolvedTransition Resolve(const Layer& layer, const Transition& t) const;
    void Collect(const ResolvedMotion& motion, float weight, float timeScale, std::vector<Leaf>& out,
                 size_t depth = 0) const;
    void Advance(LayerState& layer, int layerIndex, Playing& playing, float dt);
    bool ConditionsHold(const ResolvedTransition& t) const;
    bool ExitReached(const ResolvedTransition& t, const LayerState& layer, const Playing& playing) const;
    int Heaviest(const Playing& playing) const;
    void Take(LayerState& layer, const ResolvedTransition& t);
    void Start(LayerState& layer, int state, float normalizedTime, float duration);
    void Evaluate(const LayerState& layer, Playing& playing, Pose& into);
    bool Loops(const ResolvedState& state, int slot) const;
    void Warn(const std::string& line) const;

    std::shared_ptr<const Controller> _controller;
    std::shared_ptr<const Skeleton> _skeleton;
    std::vector<ClipSlot> _slots;
    std::vector<ResolvedTree> _trees;
    std::vector<LayerState> _layers;
    std::vector<Value> _values;
    std::vector<std::uint32_t> _parameterHashes;
    Pose _pose, _rest, _scratch, _leafPose;
    std::vector<FiredEvent> _events;
    std::vector<int> _eventScratch;
    mutable std::vector<std::vector<float>>
        _treeWeights;                                    // one buffer per nesting level, kept between updates
    mutable std::set<std::string, std::less<>> _warned;  // each complaint once per animator
    bool _enabled = true;
};

}  // namespace Engine::Animation
