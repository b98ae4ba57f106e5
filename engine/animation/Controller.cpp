/*
 * Provides name hashing and lookup for controller data, and a check that gathers every
 * contradiction it finds instead of stopping at the first. The check walks parameters, then layers
 * with their states and transitions, then blend trees, and passes one collector along to gather
 * messages with their place. It leans on the lookups returning the first match: an item whose own
 * name leads to another index is a duplicate.
 */
#include "engine/animation/Controller.h"

#include <fmt/format.h>

#include <map>

namespace Engine::Animation {

std::uint32_t HashName(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (const char c : name) {
        // The cast makes bytes above 127 hash alike whether char is signed or not; without it they
        // would be sign-extended on some platforms. The unsigned multiplication below wraps, as
        // the hash requires.
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h == 0 ? 1 : h;
}

// Returns the lowest matching index, or -1 when there is none. Problems() relies on the lowest one
// to detect duplicates, so a different search order would make it report the wrong items.
int Layer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

int Controller::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return int(i);
    return -1;
}

int Controller::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return int(i);
    return -1;
}

namespace {

const char* TypeName(ParameterType t) {
    switch (t) {
        case ParameterType::Float:
            return "float";
        case ParameterType::Int:
            return "int";
        case ParameterType::Bool:
            return "bool";
        case ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Equality tests are for ints alone; a float parameter can only be compared with Greater or Less.
// The return after the switch is reached only by a value outside the enum.
bool ModeFits(ConditionMode mode, ParameterType type) {
    switch (mode) {
        case ConditionMode::Greater:
        case ConditionMode::Less:
            return type == ParameterType::Float || type == ParameterType::Int;
        case ConditionMode::Equals:
        case ConditionMode::NotEquals:
            return type == ParameterType::Int;
        case ConditionMode::True:
        case ConditionMode::False:
            return type == ParameterType::Bool;
        case ConditionMode::Trigger:
            return type == ParameterType::Trigger;
    }
    return false;
}

// Collects problems with their place, so every check reads as one line.
struct Checker {
    // A reference, so the checker must not outlive the controller it examines.
    const Controller& c;
    std::vector<std::string> problems;

    void Add(const std::string& where, const std::string& why) { problems.push_back(where + ": " + why); }

    // An empty name is looked up like any other, so callers with an optional parameter must test
    // for that first, as Problems() does for speedParameter.
    void FloatParameter(const std::string& where, const std::string& name) {
        const int p = c.FindParameter(name);
        if (p < 0)
            Add(where, fmt::format("no parameter \"{}\"", name));
        else if (c.parameters[size_t(p)].type != ParameterType::Float)
            Add(where, fmt::format("parameter \"{}\" is a {}, not a float", name,
                                   TypeName(c.parameters[size_t(p)].type)));
    }

    void Transitions(const Layer& layer, const std::vector<Transition>& list, const std::string& where) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Transition& t = list[i];
            const std::string at = fmt::format("{}[{}]", where, i);
            if (layer.FindState(t.to) < 0)
                Add(at + ".to", fmt::format("no state \"{}\" in this layer", t.to));
            // Written as a negated >= so that NaN is reported too; duration < 0 would let it
            // through.
            if (!(t.duration >= 0)) Add(at + ".duration", "must not be negative");
            if (t.exitTime && !(*t.exitTime >= 0)) Add(at + ".exitTime", "must not be negative");
            if (!t.exitTime && t.conditions.empty())
                Add(at, "needs an exit time or a condition (it would be taken at once, every frame)");
            for (size_t k = 0; k < t.conditions.size(); ++k) {
                const Condition& cond = t.conditions[k];
                const std::string place = fmt::format("{}.conditions[{}]", at, k);
                const int p = c.FindParameter(cond.parameter);
                // The type is looked at only once the parameter is known to exist, since p is used
                // as an index.
                if (p < 0)
                    Add(place, fmt::format("no parameter \"{}\"", cond.parameter));
                else if (!ModeFits(cond.mode, c.parameters[size_t(p)].type))
                    Add(place, fmt::format("this test does not fit {} parameter \"{}\"",
                                           TypeName(c.parameters[size_t(p)].type), cond.parameter));
            }
        }
    }

    void MotionRef(const Motion& m, int parentTree, const std::string& where) {
        if (m.IsTree()) {
            // A tree may refer only to trees with a higher index, which rules out cycles of any
            // length and lets a walk down the children end. Tree 2 may contain tree 3, but not
            // itself or tree 1. States pass -1 as the parent, so any existing tree suits them.
            if (m.tree >= int(c.trees.size()) || m.tree <= parentTree)
                Add(where, fmt::format("blend tree {} does not exist (or would contain itself)", m.tree));
        } else if (m.clip.empty()) {
            Add(where, "names no clip");
        }
    }
};

}  // namespace

std::vector<std::string> Controller::Problems() const {
    Checker check{*this, {}};
    // Maps each hash to the first name that produced it.
    std::map<std::uint32_t, std::string> hashes;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const std::string where = fmt::format("parameters[{}]", i);
        const std::string& n = parameters[i].name;
        if (n.empty()) check.Add(where, "has no name");
        if (FindParameter(n) != int(i)) check.Add(where, fmt::format("\"{}\" is named twice", n));
        const auto [it, fresh] = hashes.emplace(HashName(n), n);
        // A repeated name also finds its hash taken, but the line above has already reported it;
        // only different names count as a collision here.
        if (!fresh && it->second != n)
            check.Add(where, fmt::format("\"{}\" has the same hash as \"{}\"", n, it->second));
    }
    if (layers.empty()) check.Add("layers", "a controller needs at least one layer");
    for (size_t l = 0; l < layers.size(); ++l) {
        const Layer& layer = layers[l];
        const std::string where = fmt::format("layers[{}]", l);
        if (layer.name.empty()) check.Add(where, "has no name");
        if (FindLayer(layer.name) != int(l))
            check.Add(where, fmt::format("\"{}\" is named twice", layer.name));
        // The negated range test also catches a NaN weight.
        if (!(layer.weight >= 0 && layer.weight <= 1)) check.Add(where + ".weight", "must be within 0..1");
        if (layer.states.empty()) check.Add(where + ".states", "a layer needs at least one state");
        // An empty default is accepted here; only a name that matches no state is a problem.
        if (!layer.defaultState.empty() && layer.FindState(layer.defaultState) < 0)
            check.Add(where + ".default", fmt::format("no state \"{}\"", layer.defaultState));
        // Made anew for each layer, so states in different layers may share a name or a hash.
        std::map<std::uint32_t, std::string> stateHashes;
        for (size_t s = 0; s < layer.states.size(); ++s) {
            const State& state = layer.states[s];
            const std::string at = fmt::format("{}.states[{}]", where, s);
            if (state.name.empty()) check.Add(at, "has no name");
            if (layer.FindState(state.name) != int(s))
                check.Add(at, fmt::format("\"{}\" is named twice", state.name));
            const auto [it, fresh] = stateHashes.emplace(HashName(state.name), state.name);
            if (!fresh && it->second != state.name)
                check.Add(at, fmt::format("\"{}\" has the same hash as \"{}\"", state.name, it->second));
            check.MotionRef(state.motion, -1, at);
            if (!state.speedParameter.empty())
                check.FloatParameter(at + ".speedParameter", state.speedParameter);
            check.Transitions(layer, state.transitions, at + ".transitions");
        }
        check.Transitions(layer, layer.anyState, where + ".anyState");
    }
    for (size_t t = 0; t < trees.size(); ++t) {
        const BlendTree& tree = trees[t];
        const std::string where = fmt::format("trees[{}]", t);
        check.FloatParameter(where + ".parameter", tree.parameter);
        // The second axis is checked for 2D trees only, so a 1D tree may leave parameterY empty.
        if (tree.type != BlendTreeType::Simple1D)
            check.FloatParameter(where + ".parameterY", tree.parameterY);
        if (tree.children.empty()) check.Add(where + ".children", "a blend tree needs at least one child");
        for (size_t k = 0; k < tree.children.size(); ++k) {
            const std::string at = fmt::format("{}.children[{}]", where, k);
            check.MotionRef(tree.children[k].motion, int(t), at);
            // Comparing with earlier children only reports each clashing pair once, at the later
            // child. The test is exact equality, so children that are merely close pass. In a 1D
            // tree the later of two equal thresholds would get no weight at all, because Weights1D
            // keeps the first.
            for (size_t other = 0; other < k; ++other) {
                const bool same = tree.type == BlendTreeType::Simple1D
                                      ? tree.children[other].threshold == tree.children[k].threshold
                                      : tree.children[other].position == tree.children[k].position;
                if (same) check.Add(at, fmt::format("sits where child {} already is", other));
            }
        }
    }
    // An empty list means that none of the checks found a contradiction.
    return check.problems;
}

}  // namespace Engine::Animation
