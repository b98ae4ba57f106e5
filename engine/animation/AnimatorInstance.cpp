/*
 * Turns a controller, a skeleton and a set of clips into a pose and a list of events, one update
 * at a time. The constructor replaces names with indices into parallel arrays, so the per-frame
 * code searches no strings. For each layer, an update first advances the playing states, then
 * picks at most one transition, then evaluates the layer's pose; a second pass stacks those poses
 * into the final one. Callers set parameters between updates, and the transition conditions, blend
 * trees and speed multipliers read them. Both requested and automatic state changes go through
 * Start, which holds the rules for cuts, fades and interrupted fades.
 */
#include "engine/animation/AnimatorInstance.h"

#include "engine/animation/BlendWeights.h"
#include "engine/animation/Damping.h"
#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Engine::Animation {
namespace {

// A motion shorter than this still takes this long per play through (a single-pose clip), so normalised
// time never divides by zero.
constexpr double kShortestMotion = 1e-3;
// Blend-tree children below this weight are neither sampled nor advanced.
constexpr float kNegligible = 1e-4f;

// CurrentStateName returns a reference, so its "no state" answer needs an object that outlives the
// call.
const std::string kNoName;

// floor rounds toward minus infinity, so the result stays in the 0 to 1 range for negative times
// too: 2.25 gives 0.25 and -0.25 gives 0.75. A state played backwards therefore still wraps
// correctly.
double Fraction(double n) {
    return n - std::floor(n);
}

}  // namespace

AnimatorInstance::AnimatorInstance(std::shared_ptr<const Controller> controller,
                                   std::shared_ptr<const Skeleton> skeleton, const ClipLibrary& clips)
    : _controller(std::move(controller)), _skeleton(std::move(skeleton)) {
    const Controller& c = *_controller;
    for (const std::string& problem : c.Problems())
        Warn(fmt::format("{}: {}", c.name, problem));

    // _values and _parameterHashes keep the order of the controller's parameters, so one index
    // serves all three. Expect and ConditionsHold rely on this when they look up a value's type.
    for (const Parameter& p : c.parameters) {
        _values.push_back({p.defaultFloat, p.defaultInt, p.defaultBool, 0});
        _parameterHashes.push_back(HashName(p.name));
    }
    // Trees first: states and children refer to them by index. Clip slots fill in as they are met.
    _trees.resize(c.trees.size());
    for (size_t t = 0; t < c.trees.size(); ++t) {
        const BlendTree& tree = c.trees[t];
        ResolvedTree& r = _trees[t];
        r.type = tree.type;
        r.x = c.FindParameter(tree.parameter);
        r.y = c.FindParameter(tree.parameterY);
        for (const BlendChild& child : tree.children) {
            r.thresholds.push_back(child.threshold);
            r.positions.push_back(child.position);
            ResolvedMotion m = Resolve(child.motion, clips);
            // A child may only point to a tree later in the list. Tree 2 may nest tree 3, but not
            // itself or tree 0. The index rises at each nesting step, so the recursion in Collect
            // has to end.
            if (m.tree >= 0 && m.tree <= int(t)) m.tree = -1;  // refused by Problems(); plays nothing
            r.children.push_back({m, child.timeScale});
        }
        if (r.type == BlendTreeType::FreeformDirectional2D) r.freeform = MakeFreeformLayout(r.positions);
    }
    for (size_t l = 0; l < c.layers.size(); ++l) {
        const Layer& layer = c.layers[l];
        LayerState& ls = _layers.emplace_back();
        // The first layer ignores its authored weight, and SetLayerWeight refuses to change it,
        // because there is no layer beneath it to show through.
        ls.weight = l == 0 ? 1 : layer.weight;
        ls.blending = layer.blending;
        if (!layer.maskBones.empty()) {
            // Weights start at 0 and only listed bones and their descendants are raised to 1. The
            // array is indexed by skeleton bone, so its size must match the bone count.
            ls.mask.weights.assign(size_t(_skeleton->BoneCount()), 0.0f);
            for (const std::string& bone : layer.maskBones)
                if (const int b = _skeleton->FindBone(bone); b >= 0)
                    ls.mask.weights[size_t(b)] = 1;
                else
                    Warn(fmt::format("{}: layers[{}].mask: no bone \"{}\" in the skeleton", c.name, l, bone));
            // A listed bone brings its whole subtree (parents come before their children).
            for (size_t b = 0; b < ls.mask.weights.size(); ++b)
                if (const int parent = _skeleton->parents[b];
                    parent >= 0 && ls.mask.weights[size_t(parent)] > 0)
                    ls.mask.weights[b] = 1;
        }
        for (const State& state : layer.states) {
            ResolvedState& rs = ls.states.emplace_back();
            rs.hash = HashName(state.name);
            rs.motion = Resolve(state.motion, clips);
            rs.speed = state.speed;
            // -1 means no multiplier, and Advance then uses 1.
            rs.speedParameter = state.speedParameter.empty() ? -1 : c.FindParameter(state.speedParameter);
            // Folds an optional flag into three values: -1 when the state says nothing, otherwise
            // 0 or 1. Loops depends on this encoding.
            rs.loop = state.loop ? int(*state.loop) : -1;
            for (const Transition& t : state.transitions)
                rs.transitions.push_back(Resolve(layer, t));
        }
        for (const Transition& t : layer.anyState)
            ls.anyState.push_back(Resolve(layer, t));
        // A default state that isn't found gives -1, which the max below turns into the first
        // state. A layer without states keeps -1, and Update skips such a layer.
        const int first = layer.defaultState.empty() ? 0 : layer.FindState(layer.defaultState);
        ls.current.state = ls.states.empty() ? -1 : std::max(first, 0);
        ls.output.ResetTo(*_skeleton);
    }
    _pose.ResetTo(*_skeleton);
    _rest.ResetTo(*_skeleton);
}

void AnimatorInstance::Warn(const std::string& line) const {
    // insert reports whether the line was new, so a mistake repeated each frame is logged once.
    // The full text is the key: the same fault with another name in it is logged separately.
    if (_warned.insert(line).second) Log::Error("{}", line);
}

// Gives each distinct clip name one slot, however many states and trees use it. Overrides can then
// swap a clip in one place, and the indices held by resolved motions stay valid.
int AnimatorInstance::Slot(const std::string& clip, const ClipLibrary& clips) {
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i].name == clip) return int(i);
    ClipSlot& slot = _slots.emplace_back();
    slot.name = clip;
    if (const auto it = clips.find(clip); it != clips.end() && it->second) {
        slot.original = slot.clip = it->second;
        slot.bound = BoundClip(*slot.clip, *_skeleton);
    } else {
        // The slot is kept even without a clip, so its index is still usable and SetOverrides can
        // fill it later by name.
        Warn(fmt::format("{}: no clip \"{}\" (plays as the rest pose)", _controller->name, clip));
    }
    return int(_slots.size()) - 1;
}

AnimatorInstance::ResolvedMotion AnimatorInstance::Resolve(const Motion& motion, const ClipLibrary& clips) {
    // Both fields stay -1 for an empty motion or a tree index past the end. Collect then adds no
    // leaves, and the state shows the rest pose.
    ResolvedMotion r;
    if (motion.IsTree())
        r.tree = motion.tree < int(_controller->trees.size()) ? motion.tree : -1;
    else if (!motion.clip.empty())
        r.slot = Slot(motion.clip, clips);
    return r;
}

AnimatorInstance::ResolvedTransition AnimatorInstance::Resolve(const Layer& layer,
                                                               const Transition& t) const {
    ResolvedTransition r;
    // A target that isn't found is stored as a negative index rather than dropped; Update passes
    // over such transitions.
    r.to = layer.FindState(t.to);
    for (const Condition& c : t.conditions)
        r.conditions.push_back({_controller->FindParameter(c.parameter), c.mode, c.threshold});
    // Kept as a separate flag because 0 is a valid exit time and can't double as "none".
    r.hasExitTime = t.exitTime.has_value();
    r.exitTime = t.exitTime.value_or(0);
    // A negative duration becomes 0, which Start treats as a cut.
    r.duration = std::max(0.0f, t.duration);
    r.offset = t.offset;
    r.canTransitionToSelf = t.canTransitionToSelf;
    return r;
}

// ---- parameters ----

int AnimatorInstance::FindParameter(std::string_view name) const {
    return _controller->FindParameter(name);
}

int AnimatorInstance::FindParameter(std::uint32_t hash) const {
    for (size_t i = 0; i < _parameterHashes.size(); ++i)
        if (_parameterHashes[i] == hash) return int(i);
    return -1;
}

// Complains here, where the name is still known, and passes the -1 on. Expect rejects a negative
// index silently, so one bad name doesn't produce two messages.
int AnimatorInstance::Lookup(std::string_view name) const {
    const int index = FindParameter(name);
    if (index < 0) Warn(fmt::format("{}: no parameter \"{}\"", _controller->name, name));
    return index;
}

int AnimatorInstance::Lookup(std::uint32_t hash) const {
    const int index = FindParameter(hash);
    if (index < 0) Warn(fmt::format("{}: no parameter with hash {}", _controller->name, hash));
    return index;
}

// Guards each access to _values from the setters and getters. The type match is one-way: bool
// calls accept a trigger, but trigger calls on a plain bool are refused with a warning.
bool AnimatorInstance::Expect(int index, ParameterType type, const char* what) const {
    if (index < 0 || size_t(index) >= _values.size()) return false;
    const Parameter& p = _controller->parameters[size_t(index)];
    const bool fits = p.type == type || (type == ParameterType::Bool && p.type == ParameterType::Trigger);
    if (!fits) Warn(fmt::format("{}: parameter \"{}\" is not a {}", _controller->name, p.name, what));
    return fits;
}

void AnimatorInstance::SetFloat(int index, float value) {
    if (!Expect(index, ParameterType::Float, "float")) return;
    _values[size_t(index)].f = value;
    // Drops the speed left over from damped calls, so the next damped call starts from rest
    // instead of carrying on an old movement.
    _values[size_t(index)].velocity = 0;
}

void AnimatorInstance::SetFloat(int index, float value, float dampTime, float dt) {
    if (!Expect(index, ParameterType::Float, "float")) return;
    Value& v = _values[size_t(index)];
    // The velocity is kept in the value between calls, so damping only progresses while the caller
    // repeats the call with each frame's dt.
    v.f = SmoothDamp(v.f, value, v.velocity, dampTime, dt);
}

void AnimatorInstance::SetInt(int index, int value) {
    if (Expect(index, ParameterType::Int, "int")) _values[size_t(index)].i = value;
}

void AnimatorInstance::SetBool(int index, bool value) {
    if (Expect(index, ParameterType::Bool, "bool")) _values[size_t(index)].b = value;
}

void AnimatorInstance::SetTriggerValue(int index, bool value) {
    if (Expect(index, ParameterType::Trigger, "trigger")) _values[size_t(index)].b = value;
}

float AnimatorInstance::GetFloat(int index) const {
    return Expect(index, ParameterType::Float, "float") ? _values[size_t(index)].f : 0;
}
int AnimatorInstance::GetInt(int index) const {
    return Expect(index, ParameterType::Int, "int") ? _values[size_t(index)].i : 0;
}
bool AnimatorInstance::GetBool(int index) const {
    return Expect(index, ParameterType::Bool, "bool") && _values[size_t(index)].b;
}

// ---- layers and states ----

int AnimatorInstance::FindLayer(std::string_view name) const {
    return _controller->FindLayer(name);
}

void AnimatorInstance::SetLayerWeight(int layer, float weight) {
    // Layer 0 is left out on purpose, as are indices past the end; both are ignored without a
    // message.
    if (layer > 0 && layer < LayerCount()) _layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float AnimatorInstance::GetLayerWeight(int layer) const {
    return layer >= 0 && layer < LayerCount() ? _layers[size_t(layer)].weight : 0;
}

int AnimatorInstance::FindState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= LayerCount()) return -1;
    return _controller->layers[size_t(layer)].FindState(name);
}

int AnimatorInstance::FindState(int layer, std::uint32_t hash) const {
    if (layer < 0 || layer >= LayerCount()) return -1;
    const auto& states = _layers[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].hash == hash) return int(i);
    return -1;
}

void AnimatorInstance::CrossFade(std::string_view state, float seconds, int layer) {
    const int s = FindState(layer, state);
    if (s < 0) return Warn(fmt::format("{}: layer {}: no state \"{}\"", _controller->name, layer, state));
    // The third argument is the start time, so a fade enters the state at its beginning. A
    // duration of 0 or less makes Start cut instead.
    Start(_layers[size_t(layer)], s, 0, seconds);
}

void AnimatorInstance::CrossFade(std::uint32_t stateHash, float seconds, int layer) {
    const int s = FindState(layer, stateHash);
    if (s < 0)
        return Warn(fmt::format("{}: layer {}: no state with hash {}", _controller->name, layer, stateHash));
    Start(_layers[size_t(layer)], s, 0, seconds);
}

void AnimatorInstance::Play(std::string_view state, int layer, float normalizedTime) {
    const int s = FindState(layer, state);
    if (s < 0) return Warn(fmt::format("{}: layer {}: no state \"{}\"", _controller->name, layer, state));
    Start(_layers[size_t(layer)], s, normalizedTime, 0);
}

void AnimatorInstance::Play(std::uint32_t stateHash, int layer, float normalizedTime) {
    const int s = FindState(layer, stateHash);
    if (s < 0)
        return Warn(fmt::format("{}: layer {}: no state with hash {}", _controller->name, layer, stateHash));
    Start(_layers[size_t(layer)], s, normalizedTime, 0);
}

std::uint32_t AnimatorInstance::CurrentStateHash(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return 0;
    const LayerState& l = _layers[size_t(layer)];
    return l.current.state < 0 ? 0 : l.states[size_t(l.current.state)].hash;
}

const std::string& AnimatorInstance::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return kNoName;
    const LayerState& l = _layers[size_t(layer)];
    return l.current.state < 0 ? kNoName
                               : _controller->layers[size_t(layer)].states[size_t(l.current.state)].name;
}

float AnimatorInstance::NormalizedTime(int layer) const {
    return layer >= 0 && layer < LayerCount() ? float(_layers[size_t(layer)].current.normalized) : 0;
}

bool AnimatorInstance::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && _layers[size_t(layer)].inTransition;
}

std::uint32_t AnimatorInstance::NextStateHash(int layer) const {
    if (!IsInTransition(layer)) return 0;
    const LayerState& l = _layers[size_t(layer)];
    // Safe to index: inTransition is only set by Start, whose callers have already ruled out a
    // negative state.
    return l.states[size_t(l.next.state)].hash;
}

// Single entry point for state changes. The new Playing has no leaves yet and is marked fresh; the
// next Advance fills the leaves, or Evaluate does if the pose is needed sooner.
void AnimatorInstance::Start(LayerState& layer, int state, float normalizedTime, float duration) {
    Playing p;
    p.state = state;
    p.normalized = p.previous = normalizedTime;
    // A cut also ends any running fade. The old next is left in place but is no longer read once
    // inTransition is false.
    if (duration <= 0) {
        layer.current = std::move(p);
        layer.inTransition = layer.fromFrozen = false;
        return;
    }
    if (layer.inTransition) {
        // Interrupted: fade on from exactly what the layer showed, so nothing jumps.
        layer.frozen = layer.output;
        layer.fromFrozen = true;
        // If a fade from A to B is interrupted by C, B becomes current and C becomes next. B then
        // serves only for queries: Update stops advancing it, and the frozen pose is the fade's
        // source.
        layer.current = std::move(layer.next);
    }
    layer.next = std::move(p);
    layer.inTransition = true;
    layer.elapsed = 0;
    layer.duration = duration;
}

// ---- overrides ----

void AnimatorInstance::SetOverrides(const OverrideSet& overrides, const ClipLibrary& clips) {
    for (ClipSlot& slot : _slots) {
        // Going back to the original first makes each call start clean, so replacements from an
        // earlier set don't linger on slots the new set doesn't mention.
        slot.clip = slot.original;
        for (const auto& [original, replacement] : overrides.replacements) {
            if (original != slot.name) continue;
            if (const auto it = clips.find(replacement); it != clips.end() && it->second)
                slot.clip = it->second;
            else
                Warn(fmt::format("{}: override \"{}\": no clip \"{}\" (keeps \"{}\")", overrides.name,
                                 original, replacement, original));
        }
        // The binding belongs to one particular clip, so it must be rebuilt whenever the clip
        // changes. Playing states keep their normalised time, so a replacement of another length
        // carries on at the same fraction.
        slot.bound = slot.clip ? BoundClip(*slot.clip, *_skeleton) : BoundClip();
    }
}

void AnimatorInstance::ClearOverrides() {
    for (ClipSlot& slot : _slots) {
        slot.clip = slot.original;
        slot.bound = slot.clip ? BoundClip(*slot.clip, *_skeleton) : BoundClip();
    }
}

// ---- evaluation ----

void AnimatorInstance::Collect(const ResolvedMotion& motion, float weight, float timeScale,
                               std::vector<Leaf>& out, size_t depth) const {
    // Flattens a motion into weighted clips. Weights and time scales multiply on the way down: a
    // child weighing 0.5 inside a tree weighing 0.6 yields a leaf of 0.3. Dropped negligible
    // children mean the leaves may not add up to exactly 1, so Advance and Evaluate both divide by
    // the sum.
    if (motion.slot >= 0) {
        out.push_back({motion.slot, weight, timeScale});
        return;
    }
    if (motion.tree < 0) return;
    const ResolvedTree& tree = _trees[size_t(motion.tree)];
    const float x = tree.x >= 0 ? _values[size_t(tree.x)].f : 0;
    const float y = tree.y >= 0 ? _values[size_t(tree.y)].f : 0;
    // Each nesting level needs its own buffer, because the loop below still reads this level's
    // weights after a nested tree has computed its own.
    if (_treeWeights.size() <= depth) _treeWeights.resize(depth + 1);
    std::vector<float>& weights = _treeWeights[depth];
    switch (tree.type) {
        case BlendTreeType::Simple1D:
            Weights1D(tree.thresholds, x, weights);
            break;
        case BlendTreeType::SimpleDirectional2D:
            WeightsSimpleDirectional(tree.positions, {x, y}, weights);
            break;
        case BlendTreeType::FreeformDirectional2D:
            WeightsFreeformDirectional(tree.freeform, {x, y}, weights);
            break;
    }
    for (size_t i = 0; i < tree.children.size(); ++i) {
        // Read before recursing: a nested tree may grow _treeWeights and move this level's buffer.
        const float w = _treeWeights[depth][i] * weight;
        if (w > kNegligible)
            Collect(tree.children[i].motion, w, timeScale * tree.children[i].timeScale, out, depth + 1);
    }
}

bool AnimatorInstance::Loops(const ResolvedState& state, int slot) const {
    // The state's setting wins over the clip's own flag; with neither a setting nor a clip, the
    // motion does not loop.
    if (state.loop >= 0) return state.loop != 0;
    const Clip* clip = slot >= 0 ? _slots[size_t(slot)].clip.get() : nullptr;
    return clip && clip->loop;
}

int AnimatorInstance::Heaviest(const Playing& playing) const {
    int best = -1;
    float weight = -1;
    for (const Leaf& leaf : playing.leaves)
        if (leaf.weight > weight) {
            weight = leaf.weight;
            best = leaf.slot;
        }
    return best;
}

void AnimatorInstance::Advance(LayerState& layer, int layerIndex, Playing& playing, float dt) {
    const ResolvedState& state = layer.states[size_t(playing.state)];
    // Collected afresh each time because the blend parameters may have changed since the last
    // update.
    playing.leaves.clear();
    Collect(state.motion, 1, 1, playing.leaves);
    // Blend-tree children share one normalised time; a play through lasts their weighted mean length.
    double duration = 0, total = 0;
    for (const Leaf& leaf : playing.leaves) {
        const Clip* clip = _slots[size_t(leaf.slot)].clip.get();
        const double length = clip ? clip->length : 0;
        // A time scale of 2 halves a clip's length, and the floor keeps a zero or negative scale
        // from breaking the division. For example, clips of 1.0 s and 0.6 s at weight 0.5 each
        // give 0.5 + 0.3 = 0.8 s per play through, so a dt of 0.04 moves normalised time by 0.05.
        duration += leaf.weight * length / std::max(leaf.timeScale, 1e-3f);
        total += leaf.weight;
    }
    duration = std::max(total > 0 ? duration / total : 0, kShortestMotion);
    const float speed =
        state.speed * (state.speedParameter >= 0 ? _values[size_t(state.speedParameter)].f : 1);
    playing.previous = playing.normalized;
    // Not wrapped at 1: exit times and event crossing need to see whole cycles go by, and Evaluate
    // wraps only when sampling. Double precision keeps small steps accurate after many loops.
    playing.normalized += double(dt) * speed / duration;

    // Events come from the heaviest clip only, so a locomotion blend does not step twice.
    const int slot = Heaviest(playing);
    const Clip* clip = slot >= 0 ? _slots[size_t(slot)].clip.get() : nullptr;
    // Events are collected only for forward or standing playback; a state running backwards fires
    // none.
    if (clip && speed >= 0) {
        _eventScratch.clear();
        clip->EventsCrossed(playing.previous * clip->length, playing.normalized * clip->length, playing.fresh,
                            Loops(state, slot), _eventScratch);
        for (const int e : _eventScratch) {
            const ClipEvent& event = clip->events[size_t(e)];
            _events.push_back({event.name, event.intArg, event.hasInt, layerIndex, state.hash});
        }
    }
    playing.fresh = false;
}

bool AnimatorInstance::ConditionsHold(const ResolvedTransition& t) const {
    // All conditions must hold. An empty list passes, leaving the decision to the exit time alone.
    for (const ResolvedCondition& c : t.conditions) {
        // A condition on an unknown parameter blocks its transition for good, rather than being
        // ignored and letting it through.
        if (c.parameter < 0) return false;
        const Value& v = _values[size_t(c.parameter)];
        const bool isInt = _controller->parameters[size_t(c.parameter)].type == ParameterType::Int;
        const float number = isInt ? float(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case ConditionMode::Greater:
                holds = number > c.threshold;
                break;
            case ConditionMode::Less:
                holds = number < c.threshold;
                break;
            case ConditionMode::Equals:
                // Thresholds are stored as floats, so rounding to the nearest int keeps 2.9999
                // equal to 3, where a plain cast would give 2.
                holds = v.i == int(std::lround(c.threshold));
                break;
            case ConditionMode::NotEquals:
                holds = v.i != int(std::lround(c.threshold));
                break;
            case ConditionMode::True:
            case ConditionMode::Trigger:
                // Both modes test the same flag. They differ in Take, which clears it only for
                // Trigger.
                holds = v.b;
                break;
            case ConditionMode::False:
                holds = !v.b;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool AnimatorInstance::ExitReached(const ResolvedTransition& t, const LayerState& layer,
                                   const Playing& playing) const {
    if (!t.hasExitTime) return true;
    const bool loops = Loops(layer.states[size_t(playing.state)], Heaviest(playing));
    // Subtracting the exit time moves the cycle boundary onto it, so the floor rises only in the
    // update that passes it. With exit time 0.75, going from 1.70 to 1.78 gives floors 0 and 1, so
    // it passes; 1.78 to 1.86 gives 1 and 1, so it doesn't. Conditions that come true later wait
    // for the next cycle.
    if (loops && t.exitTime < 1)  // once in every cycle, when the head passes it
        return std::floor(playing.normalized - t.exitTime) > std::floor(playing.previous - t.exitTime);
    // Without looping, or with an exit time of 1 or more, this stays true once the time is
    // reached, so a condition may come true afterwards.
    return playing.normalized >= t.exitTime;
}

void AnimatorInstance::Take(LayerState& layer, const ResolvedTransition& t) {
    // Consumes only the triggers this transition tests. Update handles layers in order, so a
    // trigger used up here is already cleared when later layers check it in the same update.
    for (const ResolvedCondition& c : t.conditions)
        if (c.mode == ConditionMode::Trigger && c.parameter >= 0) _values[size_t(c.parameter)].b = false;
    Start(layer, t.to, t.offset, t.duration);
}

void AnimatorInstance::Evaluate(const LayerState& layer, Playing& playing, Pose& into) {
    into.CopyRest(*_skeleton);
    if (playing.state < 0) return;
    const ResolvedState& state = layer.states[size_t(playing.state)];
    // A state started by a transition in this same update has not been through Advance, so its
    // leaves are still missing.
    if (playing.leaves.empty()) Collect(state.motion, 1, 1, playing.leaves);
    float sum = 0;
    for (const Leaf& leaf : playing.leaves) {
        const ClipSlot& slot = _slots[size_t(leaf.slot)];
        // Skipped before its weight is added to the sum, so the remaining leaves take over its
        // share. If no leaf has a clip, the rest pose stays.
        if (!slot.clip) continue;
        const double n =
            Loops(state, leaf.slot) ? Fraction(playing.normalized) : std::clamp(playing.normalized, 0.0, 1.0);
        _leafPose.CopyRest(*_skeleton);
        slot.bound.SampleAt(float(n * slot.clip->length), _leafPose);
        // Running normalised weights: the first leaf is taken whole, each next one by its share so far.
        sum += leaf.weight;
        // Weights 0.5, 0.3 and 0.2 blend in at 1, then 0.3 / 0.8 = 0.375, then 0.2 / 1.0 = 0.2.
        // Each later blend scales down what is already there, so a linear blend ends at the
        // original proportions.
        Blend(into, _leafPose, leaf.weight / sum);
    }
}

void AnimatorInstance::Update(float dt, bool evaluatePose) {
    // Cleared before the enabled check, so a disabled animator doesn't report its last events
    // again. Callers must read Events before the next update.
    _events.clear();
    if (!_enabled) return;
    for (size_t l = 0; l < _layers.size(); ++l) {
        LayerState& layer = _layers[l];
        if (layer.current.state < 0) continue;
        // During a fade from a frozen pose the source state stands still and fires no events.
        if (!layer.fromFrozen) Advance(layer, int(l), layer.current, dt);
        if (layer.inTransition) {
            Advance(layer, int(l), layer.next, dt);
            layer.elapsed += dt;
            // The finished fade is settled before transitions are tested, so the new current
            // state's own transitions can already be taken in this update. Its time and leaves
            // move along with it.
            if (layer.elapsed >= layer.duration) {
                layer.current = std::move(layer.next);
                layer.next = {};
                layer.inTransition = layer.fromFrozen = false;
            }
        }

        const ResolvedTransition* taken = nullptr;
        // Any-state transitions come first, in list order, and may interrupt a running fade.
        // During a fade they are judged against the state being entered, not the one being left.
        for (const ResolvedTransition& t : layer.anyState) {
            const int playingNow = layer.inTransition ? layer.next.state : layer.current.state;
            // Without the self check, a condition that stays true would restart its target state
            // on each update.
            if (t.to < 0 || (t.to == playingNow && !t.canTransitionToSelf)) continue;
            const Playing& source = layer.inTransition ? layer.next : layer.current;
            if (ConditionsHold(t) && ExitReached(t, layer, source)) {
                taken = &t;
                break;
            }
        }
        // A state's own transitions wait until no fade is running.
        if (!taken && !layer.inTransition)
            for (const ResolvedTransition& t : layer.states[size_t(layer.current.state)].transitions)
                if (t.to >= 0 && ConditionsHold(t) && ExitReached(t, layer, layer.current)) {
                    taken = &t;
                    break;
                }
        // Must come after both loops have finished, since Start replaces the current and next
        // states they inspect.
        if (taken) Take(layer, *taken);

        if (!evaluatePose) continue;
        if (layer.inTransition) {
            if (layer.fromFrozen)
                layer.output = layer.frozen;
            else
                Evaluate(layer, layer.current, layer.output);
            // A transition taken in this update has an elapsed time of 0, so its target has weight
            // 0 and the source still shows in full. Later, 0.05 s into a 0.2 s fade gives weight
            // 0.25.
            Evaluate(layer, layer.next, _scratch);
            Blend(layer.output, _scratch,
                  layer.duration > 0 ? std::min(layer.elapsed / layer.duration, 1.0f) : 1);
        } else {
            Evaluate(layer, layer.current, layer.output);
        }
    }

    if (!evaluatePose) return;
    // The stack is rebuilt from the rest pose each time, so nothing from the previous frame
    // accumulates. Layers are applied in order, each on top of the ones before it.
    _pose.CopyRest(*_skeleton);
    for (size_t l = 0; l < _layers.size(); ++l) {
        const LayerState& layer = _layers[l];
        if (layer.current.state < 0) continue;
        // The first layer is blended as an override whatever its setting, since only the rest pose
        // lies beneath it.
        if (l == 0 || layer.blending == LayerBlending::Override)
            Blend(_pose, layer.output, layer.weight, &layer.mask);
        else
            AddAdditive(_pose, layer.output, _rest, layer.weight, &layer.mask);
    }
}

}  // namespace Engine::Animation
