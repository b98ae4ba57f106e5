#pragma once
// Keyframed curves for shaping input (look response) and other authored one-dimensional mappings.
//
// Keys must be in time order. Between two keys the curve is a cubic Hermite segment using the left key's
// out tangent and the right key's in tangent; before the first key and after the last it holds their value.
// Tangent modes per key:
//   Smooth  interior keys take the slope between their neighbours; the first and last key are flat, so a
//           two-key smooth curve eases in and out
//   Linear  each side takes the slope of its own segment (two linear keys give a straight line)
//   Free    the authored inTangent / outTangent (value units per time unit)
#include "engine/core/DataAsset.h"
#include "engine/core/Reflect.h"

#include <cstdint>
#include <vector>

namespace Engine::Input {

enum class TangentMode : uint8_t { Smooth, Linear, Free };

struct CurveKey {
    ENGINE_RECORD(CurveKey)
public:
    float time = 0;
    float value = 0;
    TangentMode tangents = TangentMode::Smooth;
    float inTangent = 0;
    float outTangent = 0;
};

struct Curve {
    ENGINE_RECORD(Curve)
public:
    std::vector<CurveKey> keys;

    /// 0 for an empty curve; the key's value for a single key.
    float Evaluate(float t) const;
    size_t KeyCount() const { return keys.size(); }
    float StartTime() const { return keys.empty() ? 0 : keys.front().time; }
    float EndTime() const { return keys.empty() ? 0 : keys.back().time; }

    static Curve Linear(float t0, float v0, float t1, float v1);
    static Curve Constant(float value);

private:
    float InTangent(size_t i) const;
    float OutTangent(size_t i) const;
    float Slope(size_t from, size_t to) const;
};

/// A curve kept in its own data file, shared by whoever references the path.
class CurveAsset : public DataAsset {
    ENGINE_DATA_ASSET(CurveAsset, DataAsset)
public:
    Curve curve;
};

}  // namespace Engine::Input
