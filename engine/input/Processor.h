#pragma once
// Value processors applied to a binding's value, or to an action's value after its bindings are combined.
// They run in list order on a Vector2; one-dimensional values live in x (y stays 0), so every kind works
// for both:
//   Scale      multiplies by `factor` per component
//   Invert     negates x and/or y
//   DeadZone   radial: lengths below `min` become 0, lengths from min to max are stretched to 0..1, longer
//              ones are clamped to 1 (the direction is kept)
//   Normalize  unit length (a float becomes -1, 0 or 1)
//   Clamp      each component into min..max
#include "engine/core/Math.h"

#include <cstdint>
#include <span>

namespace Engine::Input {

enum class ProcessorKind : uint8_t { Scale, Invert, DeadZone, Normalize, Clamp };

struct Processor {
    ProcessorKind kind = ProcessorKind::Scale;
    Vector2 factor{1, 1};
    bool invertX = true;
    bool invertY = true;
    float min = 0.15f;
    float max = 1.0f;

    static Processor Scale(float x, float y) { return {.kind = ProcessorKind::Scale, .factor = {x, y}}; }
    static Processor Scale(float both) { return Scale(both, both); }
    static Processor Invert(bool x = true, bool y = true) {
        return {.kind = ProcessorKind::Invert, .invertX = x, .invertY = y};
    }
    static Processor DeadZone(float lower = 0.15f, float upper = 1.0f) {
        return {.kind = ProcessorKind::DeadZone, .min = lower, .max = upper};
    }
    static Processor Normalize() { return {.kind = ProcessorKind::Normalize}; }
    static Processor Clamp(float lower, float upper) {
        return {.kind = ProcessorKind::Clamp, .min = lower, .max = upper};
    }

    Vector2 Apply(Vector2 value) const;
};

/// Runs the list in order. A one-dimensional value keeps y at 0 throughout (a clamp never lifts it).
Vector2 ApplyProcessors(std::span<const Processor> processors, Vector2 value, bool twoDimensional);

}  // namespace Engine::Input
