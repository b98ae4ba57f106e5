/*
 * Turns a loaded model into a skeleton and clips that the animation code can play. RigFromModel
 * takes the first skin that has joints, marks those joints and their ancestors as bones, and adds
 * them parents first while filling `nodeBones`. ClipFromAnimation then uses that table to send
 * each channel to its bone, and ToCurve converts the keys, passing cubic splines through
 * SampleCubic. The skeleton must be complete before any clip is built.
 */
#include "engine/skinning/ModelRig.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace Engine::Skinning {
namespace {

using Render::AnimationChannel;
using Render::AnimationPath;

// Counts the ancestors of a node, so a root gives 0. The limit ends the walk if the parent links
// form a loop.
int Depth(const Render::Model& model, int node) {
    int depth = 0;
    for (int n = model.nodes[size_t(node)].parent; n >= 0 && depth <= Render::kMaxNodeDepth;
         n = model.nodes[size_t(n)].parent)
        ++depth;
    return depth;
}

// `index` counts whole elements, not floats: element 2 of a three-component channel starts at
// values[6]. A cubic channel has three elements per key, so callers do that arithmetic themselves.
template <class T>
T Read(const AnimationChannel& c, size_t index) {
    const float* v = &c.values[index * size_t(c.Components())];
    if constexpr (std::is_same_v<T, Quaternion>)
        return Quaternion(v[3], v[0], v[1], v[2]);  // stored x, y, z, w
    else
        return Vector3(v[0], v[1], v[2]);
}

// A cubic-spline channel (in-tangent, value, out-tangent per key) sampled into linear keys.
template <class T>
void SampleCubic(const AnimationChannel& c, Animation::Curve<T>& curve) {
    // Needs at least one key, because the last one is read without a check; ClipFromAnimation
    // skips channels without times.
    const size_t keys = c.times.size();
    // Key k has its in-tangent at element 3k, its value at 3k + 1 and its out-tangent at 3k + 2.
    const auto value = [&](size_t k) { return Read<T>(c, k * 3 + 1); };
    for (size_t k = 0; k + 1 < keys; ++k) {
        const float t0 = c.times[k], t1 = c.times[k + 1], span = t1 - t0;
        // A span of 0.5 s gives 30 steps. The lower bound keeps one sample for a zero span, and
        // the upper one limits the keys made for spans beyond about 17 s.
        const int steps = std::clamp(int(std::ceil(span * kCubicSamplesPerSecond)), 1, 1024);
        const T p0 = value(k), p1 = value(k + 1);
        // glTF tangents are per second while `u` runs from 0 to 1 over the span, so they are
        // scaled by its length. The segment uses the out-tangent of its first key and the
        // in-tangent of its second.
        const T m0 = Read<T>(c, k * 3 + 2) * span, m1 = Read<T>(c, (k + 1) * 3) * span;
        // Stops before u = 1, since that point is the first sample of the next segment, or the
        // final key added after the loop.
        for (int s = 0; s < steps; ++s) {
            const float u = float(s) / float(steps), u2 = u * u, u3 = u2 * u;
            T v = p0 * (2 * u3 - 3 * u2 + 1) + m0 * (u3 - 2 * u2 + u) + p1 * (-2 * u3 + 3 * u2) +
                  m1 * (u3 - u2);
            // Blending quaternions component by component does not keep unit length, which a
            // rotation needs.
            if constexpr (std::is_same_v<T, Quaternion>) v = glm::normalize(v);
            curve.times.push_back(t0 + span * u);
            curve.values.push_back(v);
        }
    }
    curve.times.push_back(c.times.back());
    curve.values.push_back(value(keys - 1));
}

template <class T>
void ToCurve(const AnimationChannel& c, Animation::Curve<T>& curve) {
    // Starting empty means a second channel for the same bone and path replaces the first instead
    // of adding keys to it.
    curve = {};
    if (c.interpolation == Render::Interpolation::CubicSpline) {
        curve.interpolation = Animation::Interpolation::Linear;
        SampleCubic(c, curve);
    } else {
        curve.interpolation = c.interpolation == Render::Interpolation::Step
                                  ? Animation::Interpolation::Step
                                  : Animation::Interpolation::Linear;
        for (size_t k = 0; k < c.times.size(); ++k) {
            curve.times.push_back(c.times[k]);
            curve.values.push_back(Read<T>(c, k));
        }
    }
    // Curves want strictly ascending times; a file may repeat one (a jump): the later key wins.
    for (size_t k = 1; k < curve.times.size();) {
        // With times 0, 1, 1, 2 the check fails at k = 2 and the key at index 1 is erased. `k`
        // stays put, because the next key has moved into its place.
        if (curve.times[k] > curve.times[k - 1]) {
            ++k;
            continue;
        }
        curve.times.erase(curve.times.begin() + long(k - 1));
        curve.values.erase(curve.values.begin() + long(k - 1));
    }
}

}  // namespace

Animation::Clip ClipFromAnimation(const Render::Model& model, const Render::ModelAnimation& animation,
                                  const Animation::Skeleton& skeleton, const std::vector<int>& nodeBones) {
    Animation::Clip clip;
    clip.name = animation.name;
    clip.length = std::max(animation.duration, 0.0f);
    // Maps a bone to its entry in clip.bones, or -1 while it has none, so translation, rotation
    // and scale channels of one bone share an entry and untouched bones get none.
    std::vector<int> curveOfBone(skeleton.bones.size(), -1);
    for (const AnimationChannel& c : animation.channels) {
        if (c.node < 0 || size_t(c.node) >= model.nodes.size() || size_t(c.node) >= nodeBones.size() ||
            c.times.empty())
            continue;
        const int bone = nodeBones[size_t(c.node)];
        if (bone < 0) continue;
        // A reference, so setting `slot` below also records the new entry for later channels.
        int& slot = curveOfBone[size_t(bone)];
        if (slot < 0) {
            slot = int(clip.bones.size());
            clip.bones.push_back({skeleton.bones[size_t(bone)], {}, {}, {}});
        }
        // Taken only after the push_back, which may move the vector's elements.
        Animation::BoneCurves& curves = clip.bones[size_t(slot)];
        switch (c.path) {
            case AnimationPath::Translation:
                ToCurve(c, curves.position);
                break;
            case AnimationPath::Rotation:
                ToCurve(c, curves.rotation);
                break;
            case AnimationPath::Scale:
                ToCurve(c, curves.scale);
                break;
        }
    }
    return clip;
}

std::optional<ModelRigData> RigFromModel(const Render::Model& model, std::string_view file) {
    const auto skin = std::find_if(model.skins.begin(), model.skins.end(),
                                   [](const Render::ModelSkin& s) { return !s.joints.empty(); });
    if (skin == model.skins.end()) {
        Log::Error("{}: (top): the model has no skin to animate", file);
        return std::nullopt;
    }
    // The joints and every node above them, parents first (by depth; ties keep node order).
    std::vector<bool> isBone(model.nodes.size(), false);
    // A walk stops at a node already marked, because an earlier walk has gone on up from there.
    // The guard bounds the climb.
    for (int joint : skin->joints)
        for (int n = joint, guard = 0;
             n >= 0 && size_t(n) < model.nodes.size() && !isBone[size_t(n)] && guard <= Render::kMaxNodeDepth;
             n = model.nodes[size_t(n)].parent, ++guard)
            isBone[size_t(n)] = true;
    std::vector<std::pair<int, int>> order;  // depth, node
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (isBone[n]) order.emplace_back(Depth(model, int(n)), int(n));
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    ModelRigData rig;
    rig.nodeBones.assign(model.nodes.size(), -1);
    std::set<std::string, std::less<>> names;
    for (const auto& [depth, n] : order) {
        const Render::ModelNode& node = model.nodes[size_t(n)];
        std::string name = node.name.empty() ? fmt::format("#{}", n) : node.name;
        // With two nodes named "hand" at indices 4 and 9 of equal depth, the first keeps the name
        // and the second becomes "hand#9".
        if (!names.insert(name).second) {
            Log::Warning("{}: nodes[{}]: the bone name \"{}\" is taken; this one is \"{}#{}\"", file, n, name,
                         name, n);
            name += fmt::format("#{}", n);
            names.insert(name);
        }
        // The parent is a bone too, as the walk above marked it, and being less deep it already
        // has its index; a root gets -1.
        const int parent = node.parent >= 0 ? rig.nodeBones[size_t(node.parent)] : -1;
        rig.nodeBones[size_t(n)] =
            rig.skeleton.AddBone(std::move(name), parent, {node.position, node.rotation, node.scale});
    }
    for (size_t a = 0; a < model.animations.size(); ++a) {
        rig.clips.push_back(ClipFromAnimation(model, model.animations[a], rig.skeleton, rig.nodeBones));
        if (rig.clips.back().name.empty()) rig.clips.back().name = fmt::format("#{}", a);
    }
    return rig;
}

}  // namespace Engine::Skinning
