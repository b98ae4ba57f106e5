#pragma once
// A damped spring chasing an end value: a mass on a spring with a damper, integrated semi-implicitly
// (velocity first, then position). The settings are read each step, so a layer may switch them as its stance
// changes.
//
// Frame-rate independence: a step is split into equal substeps no longer than a small fraction of the
// spring's own time scale (and never longer than 1/240 s), so 30 and 144 frames a second settle alike and a
// stiff spring stays stable. A hitch longer than MaxSubsteps substeps is simulated only that far: the spring
// has settled long before and the cost of one frame stays bounded.
#include "engine/core/Math.h"
#include "engine/weaponkit/motion/MotionData.h"

namespace Engine::Kit {

class Spring {
public:
    static constexpr int MaxSubsteps = 2048;

    explicit Spring(const Vector3& start = Vector3{0}) : _value(start), _endValue(start) {}

    void UpdateEndValue(const Vector3& endValue) { _endValue = endValue; }
    const Vector3& EndValue() const { return _endValue; }

    /// Steps by the current world's frame time (scaled, times `speed`) the first time it is called in a
    /// frame, and returns the current value; later calls in the same frame only return it.
    Vector3 Evaluate(const SpringSettings& settings);
    /// Steps by `dt` seconds of frame time, whatever the frame.
    const Vector3& Step(const SpringSettings& settings, float dt);

    const Vector3& Value() const { return _value; }
    const Vector3& Velocity() const { return _velocity; }
    /// Puts the spring at rest on `value`.
    void Reset(const Vector3& value);

private:
    Vector3 _value{0};
    Vector3 _velocity{0};
    Vector3 _endValue{0};
    long long _steppedFrame = -1;
};

}  // namespace Engine::Kit
