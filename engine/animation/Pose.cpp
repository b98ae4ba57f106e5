/*
 * Computes poses in place: a pose is first filled with the skeleton's rest values, then Blend and
 * AddAdditive move its bones and channels by weight, and ModelSpace turns the resulting local
 * transforms into matrices. The written marks travel with the channels: a blend reads the marks of
 * the pose it takes from and sets those of the pose it changes. Loops run to the shorter of the
 * poses involved, so a size mismatch leaves the remaining entries untouched.
 */
#include "engine/animation/Pose.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine::Animation {

void Pose::ResetTo(const Skeleton& skeleton) {
    bones = skeleton.rest;
    floats = skeleton.floatDefaults;
    // The skeleton keeps its flags as a vector of bool and the pose as bytes, so they convert
    // element by element instead of by plain assignment.
    flags.assign(skeleton.flagDefaults.begin(), skeleton.flagDefaults.end());
    floatWritten.assign(floats.size(), 0);
    flagWritten.assign(flags.size(), 0);
}

void Pose::CopyRest(const Skeleton& skeleton) {
    // Only the sizes are compared, which is enough because every value is overwritten below. The
    // written marks are not checked: they must have been sized together with their channels, as
    // ResetTo does.
    if (bones.size() != skeleton.rest.size() || floats.size() != skeleton.floatDefaults.size() ||
        flags.size() != skeleton.flagDefaults.size()) {
        ResetTo(skeleton);
        return;
    }
    std::copy(skeleton.rest.begin(), skeleton.rest.end(), bones.begin());
    std::copy(skeleton.floatDefaults.begin(), skeleton.floatDefaults.end(), floats.begin());
    for (size_t i = 0; i < flags.size(); ++i)
        flags[i] = skeleton.flagDefaults[i];
    std::fill(floatWritten.begin(), floatWritten.end(), 0);
    std::fill(flagWritten.begin(), flagWritten.end(), 0);
}

void ModelSpace(const Skeleton& skeleton, const Pose& pose, std::vector<Matrix4>& out) {
    const size_t count = std::min(skeleton.rest.size(), pose.bones.size());
    // The identity fills only entries that resize adds. When the pose has fewer bones than the
    // skeleton, older entries past its end keep their last matrix.
    out.resize(skeleton.rest.size(), Matrix4(1));
    for (size_t i = 0; i < count; ++i) {
        const BoneTransform& b = pose.bones[i];
        // Scale applies first, then rotation, then translation. With scale 2, a quarter turn about
        // z and position (5,0,0), the point (1,0,0) goes to (2,0,0), (0,2,0) and finally (5,2,0).
        const Matrix4 local =
            glm::scale(glm::translate(Matrix4(1), b.position) * glm::mat4_cast(b.rotation), b.scale);
        const int parent = skeleton.parents[i];
        // Parents come first, so theirs is ready.
        out[i] = parent >= 0 ? out[size_t(parent)] * local : local;
    }
}

Quaternion Nlerp(const Quaternion& a, const Quaternion& b, float t) {
    // q and -q are the same rotation, so a negative dot flips b to take the shorter way round.
    const float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    const Quaternion q{a.w + (sign * b.w - a.w) * t, a.x + (sign * b.x - a.x) * t,
                       a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t};
    const float length = std::sqrt(glm::dot(q, q));
    // For unit inputs and t from 0 to 1 the length stays above 0.7, because the flip keeps the dot
    // from being negative. The fallback to a catches inputs near zero, which cannot be normalised.
    return length > 1e-12f ? q / length : a;
}

namespace {

void BlendChannels(Pose& into, const Pose& target, float weight) {
    const size_t floats = std::min(into.floats.size(), target.floats.size());
    for (size_t i = 0; i < floats; ++i)
        if (target.floatWritten[i]) {
            // From 2 toward 6 at weight 0.25 gives 3.
            into.floats[i] += (target.floats[i] - into.floats[i]) * weight;
            into.floatWritten[i] = 1;
        }
    const size_t flags = std::min(into.flags.size(), target.flags.size());
    if (weight >= 0.5f)
        for (size_t i = 0; i < flags; ++i)
            if (target.flagWritten[i]) {
                into.flags[i] = target.flags[i];
                into.flagWritten[i] = 1;
            }
}

}  // namespace

void Blend(Pose& into, const Pose& target, float weight, const BoneMask* mask) {
    if (weight <= 0) return;
    const size_t count = std::min(into.bones.size(), target.bones.size());
    for (size_t i = 0; i < count; ++i) {
        const float w = mask ? weight * mask->Weight(i) : weight;
        if (w <= 0) continue;
        BoneTransform& a = into.bones[i];
        const BoneTransform& b = target.bones[i];
        // A full weight copies the bone exactly, and a weight above 1 cannot overshoot the target.
        if (w >= 1) {
            a = b;
            continue;
        }
        a.position += (b.position - a.position) * w;
        a.rotation = Nlerp(a.rotation, b.rotation, w);
        a.scale += (b.scale - a.scale) * w;
    }
    // The mask covers bones only, so channels get the whole layer weight. It is capped at 1 to
    // match the copy above.
    BlendChannels(into, target, std::min(weight, 1.0f));
}

void AddAdditive(Pose& into, const Pose& pose, const Pose& reference, float weight, const BoneMask* mask) {
    if (weight <= 0) return;
    const size_t count = std::min({into.bones.size(), pose.bones.size(), reference.bones.size()});
    const Quaternion identity{1, 0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const float w = mask ? weight * mask->Weight(i) : weight;
        if (w <= 0) continue;
        BoneTransform& a = into.bones[i];
        const BoneTransform& b = pose.bones[i];
        const BoneTransform& r = reference.bones[i];
        a.position += (b.position - r.position) * w;
        // The turn from the reference to the pose, in the reference's own frame. If into equals
        // the reference, full weight lands exactly on the pose.
        const Quaternion delta = glm::inverse(r.rotation) * b.rotation;
        a.rotation = glm::normalize(a.rotation * Nlerp(identity, delta, w));
        for (int axis = 0; axis < 3; ++axis) {
            // A zero reference scale has no ratio: leave that axis alone.
            if (std::fabs(r.scale[axis]) < 1e-6f) continue;
            // With pose scale 3, reference 2 and weight 0.5, the ratio 1.5 becomes a factor of
            // 1.25.
            a.scale[axis] *= 1 + (b.scale[axis] / r.scale[axis] - 1) * w;
        }
    }
    const size_t floats = std::min({into.floats.size(), pose.floats.size(), reference.floats.size()});
    for (size_t i = 0; i < floats; ++i)
        if (pose.floatWritten[i]) {
            // The reference's value counts whether or not a clip wrote it; only the pose's mark
            // decides.
            into.floats[i] += (pose.floats[i] - reference.floats[i]) * weight;
            into.floatWritten[i] = 1;
        }
    const size_t flags = std::min(into.flags.size(), pose.flags.size());
    if (weight >= 0.5f)
        for (size_t i = 0; i < flags; ++i)
            if (pose.flagWritten[i]) {
                into.flags[i] = pose.flags[i];
                into.flagWritten[i] = 1;
            }
}

}  // namespace Engine::Animation
