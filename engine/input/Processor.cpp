/*
 * Applies a list of value processors one after another, each receiving the result of the one
 * before, so their order changes the outcome.
 */
#include "engine/input/Processor.h"

#include <algorithm>
#include <cmath>

namespace Engine::Input {

Vector2 Processor::Apply(Vector2 v) const {
    switch (kind) {
        case ProcessorKind::Scale:
            return v * factor;
        case ProcessorKind::Invert:
            return {invertX ? -v.x : v.x, invertY ? -v.y : v.y};
        case ProcessorKind::DeadZone: {
            const float length = glm::length(v);
            // The zero test also protects the division by length below when min is 0.
            if (length <= 0 || length < min) return {0, 0};
            const float range = max - min;
            // With min 0.15 and max 1, a length of 0.575 becomes 0.425 / 0.85 = 0.5. An empty
            // range acts as a plain on/off threshold.
            const float scaled = range > 0 ? (std::min(length, max) - min) / range : 1.0f;
            return v * (scaled / length);
        }
        case ProcessorKind::Normalize: {
            const float length = glm::length(v);
            return length > 1e-6f ? v / length : Vector2{0, 0};
        }
        case ProcessorKind::Clamp:
            return {std::clamp(v.x, min, max), std::clamp(v.y, min, max)};
    }
    return v;
}

Vector2 ApplyProcessors(std::span<const Processor> processors, Vector2 value, bool twoDimensional) {
    if (!twoDimensional) value.y = 0;
    for (const Processor& p : processors) {
        value = p.Apply(value);
        // Repeated after each step because a Clamp with min above 0 would raise y, and a following
        // DeadZone or Normalize would count it in the length.
        if (!twoDimensional) value.y = 0;
    }
    return value;
}

}  // namespace Engine::Input
