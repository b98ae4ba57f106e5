#pragma once
// Actions and bindings as data: what an input asset describes and what code may build directly.
#include "engine/input/Processor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Input {

/// What an action's value is: a button's 0..1 actuation, a signed axis, or a 2D vector.
enum class ValueType : uint8_t { Button, Axis, Vector2 };

/// How phases follow the value.
///   Press  started and performed when actuation reaches the press point, canceled on release.
///   Value  started when the value leaves rest (zero), performed on every change (including that first
///          one), canceled when it is back at rest.
/// Default is Press for buttons and Value for axes and vectors.
enum class Interaction : uint8_t { Default, Press, Value };

enum class CompositeKind : uint8_t {
    None,      // one control path
    Vector2D,  // up/down/left/right buttons -> (right - left, up - down)
    Axis1D,    // negative/positive buttons -> positive - negative
};

struct BindingDesc {
    std::string path{};
    CompositeKind composite = CompositeKind::None;
    // Composite parts; each part may list several paths (the strongest counts).
    std::vector<std::string> up{}, down{}, left{}, right{};
    std::vector<std::string> negative{}, positive{};
    /// Vector2D: scale non-zero results to unit length, so diagonals are no faster than straight lines.
    bool normalize = true;
    std::vector<Processor> processors{};

    static BindingDesc Control(std::string path, std::vector<Processor> processors = {}) {
        return {.path = std::move(path), .processors = std::move(processors)};
    }
    static BindingDesc Vector2D(std::string up, std::string down, std::string left, std::string right,
                                bool normalize = true) {
        return {.composite = CompositeKind::Vector2D,
                .up = {std::move(up)},
                .down = {std::move(down)},
                .left = {std::move(left)},
                .right = {std::move(right)},
                .normalize = normalize};
    }
    static BindingDesc Axis1D(std::string negative, std::string positive) {
        return {.composite = CompositeKind::Axis1D,
                .negative = {std::move(negative)},
                .positive = {std::move(positive)}};
    }
};

struct ActionDesc {
    std::string name{};
    ValueType type = ValueType::Button;
    Interaction interaction = Interaction::Default;
    /// Actuation at which the action counts as pressed; it is released below 3/4 of it.
    float pressPoint = 0.5f;
    /// Applied after the bindings are combined.
    std::vector<Processor> processors{};
    std::vector<BindingDesc> bindings{};
};

struct ActionMapDesc {
    std::string name{};
    bool enabled = true;
    std::vector<ActionDesc> actions{};
};

}  // namespace Engine::Input
