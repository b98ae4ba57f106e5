#pragma once
// A pose: every bone's local transform plus the skeleton's float and flag channels, and the operations that
// blend poses (cross-fades, blend trees, layers).
#include "engine/animation/Skeleton.h"

#include <cstdint>
#include <vector>

namespace Engine::Animation {

struct Pose {
    std::vector<BoneTransform> bones;
    std::vector<float> floats;
    std::vector<std::uint8_t> flags;
    /// Which float and flag channels a clip wrote since the last reset: blends and layers carry only those,
    /// so a layer that never touches the magazine flag leaves it as the layers below set it.
    std::vector<std::uint8_t> floatWritten;
    std::vector<std::uint8_t> flagWritten;

    /// The skeleton's rest pose and channel defaults, nothing written.
    void ResetTo(const Skeleton& skeleton);
    /// Same as ResetTo, reusing this pose's storage when it already has the right shape (no allocation).
    void CopyRest(const Skeleton& skeleton);
};

/// Per-bone weights of a layer (0 = the layer leaves the bone alone). Empty means every bone at 1.
struct BoneMask {
    std::vector<float> weights;
    float Weight(size_t bone) const { return weights.empty() ? 1.0f : weights[bone]; }
};

/// Moves `into` toward `target` by `weight` (0 keeps `into`, 1 takes `target`), bone by bone scaled by the
/// mask. Positions and scales lerp, rotations take the shortest normalised lerp. Float channels that
/// `target` wrote lerp and become written; written flags switch at weight 0.5 and above.
void Blend(Pose& into, const Pose& target, float weight, const BoneMask* mask = nullptr);

/// Adds the difference `pose` − `reference`, scaled by `weight` and the mask, on top of `into`: positions
/// and written floats add, rotations compose (into · reference⁻¹ · pose, partly by weight), scales
/// multiply by the ratio. Written flags are taken at weight 0.5 and above.
void AddAdditive(Pose& into, const Pose& pose, const Pose& reference, float weight,
                 const BoneMask* mask = nullptr);

/// Each bone's transform in the skeleton's space (parent × local, from the roots down): what skinning and
/// attachments read. `out` is resized to the bone count.
void ModelSpace(const Skeleton& skeleton, const Pose& pose, std::vector<Matrix4>& out);

/// Shortest-path normalised lerp between two rotations.
Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace Engine::Animation
