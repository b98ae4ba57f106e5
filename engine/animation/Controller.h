#pragma once
// An animator controller as plain data: parameters, layers, each with a state machine whose states play a
// clip or a blend tree, and transitions on parameter conditions. Clips are named here and supplied (and
// overridden) when an animator is made from the controller.
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Animation {

/// 32-bit FNV-1a of the name, never 0 (0 reads as "not computed yet" to callers that cache it).
std::uint32_t HashName(std::string_view name);

enum class ParameterType { Float, Int, Bool, Trigger };

struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class ConditionMode {
    Greater,    // float or int above the threshold
    Less,       // float or int below the threshold
    Equals,     // int equal to the threshold
    NotEquals,  // int different from the threshold
    True,       // bool set
    False,      // bool clear
    Trigger,    // trigger set (consumed when the transition is taken)
};

struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::True;
    float threshold = 0;
};

struct Transition {
    std::string to;  // state name in the same layer
    std::vector<Condition> conditions;
    /// Normalised time of the source state from which the transition may be taken; a loop checks it in every
    /// cycle when below 1. Without one, the conditions alone decide.
    std::optional<float> exitTime;
    float duration = 0;  // cross-fade in seconds
    float offset = 0;    // normalised time the destination starts at
    /// Only for "any state" transitions: whether the state already playing may be started again.
    bool canTransitionToSelf = false;
};

/// A motion: a clip (by name) or a blend tree (by index into the controller's trees).
struct Motion {
    std::string clip;
    int tree = -1;
    bool IsTree() const { return tree >= 0; }
};

enum class BlendTreeType {
    Simple1D,               // children on a line by threshold
    SimpleDirectional2D,    // children at distinct directions (and perhaps one at the centre)
    FreeformDirectional2D,  // several children per direction at different speeds (locomotion)
};

struct BlendChild {
    Motion motion;
    float threshold = 0;     // 1D
    Vector2 position{0, 0};  // 2D
    float timeScale = 1;
};

struct BlendTree {
    BlendTreeType type = BlendTreeType::Simple1D;
    std::string parameter;   // 1D input, or the horizontal axis of a 2D tree
    std::string parameterY;  // vertical axis of a 2D tree
    std::vector<BlendChild> children;
};

struct State {
    std::string name;
    Motion motion;
    float speed = 1;
    std::string speedParameter;  // a float multiplying `speed`; empty for none
    std::optional<bool> loop;    // unset: the clip's own loop flag
    std::vector<Transition> transitions;
};

enum class LayerBlending { Override, Additive };

struct Layer {
    std::string name;
    float weight = 1;  // the first layer always counts fully
    LayerBlending blending = LayerBlending::Override;
    std::vector<std::string> maskBones;  // empty: every bone; otherwise only these (and nothing else)
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> anyState;

    int FindState(std::string_view stateName) const;
};

struct Controller {
    std::string name;
    std::vector<Parameter> parameters;
    std::vector<Layer> layers;
    std::vector<BlendTree> trees;

    int FindParameter(std::string_view parameterName) const;
    int FindLayer(std::string_view layerName) const;
    /// Every way the controller contradicts itself (a transition to a missing state, a condition on a
    /// missing parameter or one of the wrong type, two names with one hash, ...), each as "<place>:
    /// <reason>".
    std::vector<std::string> Problems() const;
};

/// Clip replacements for one controller at run time: the arms' clips swapped for the equipped weapon's.
struct OverrideSet {
    std::string name;
    std::vector<std::pair<std::string, std::string>> replacements;  // original clip → replacement clip
};

}  // namespace Engine::Animation
