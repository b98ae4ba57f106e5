#pragma once
// A bone hierarchy and its rest pose, plus the named float and active-flag channels that clips may drive
// besides the bones (a slide's offset, a magazine shown or hidden). Poses and bound clips index into it.
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine::Animation {

/// One bone's local transform (relative to its parent).
struct BoneTransform {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};  // glm order: w, x, y, z
    Vector3 scale{1, 1, 1};
};

struct Skeleton {
    std::vector<std::string> bones;
    /// Parent bone index, or -1 for a root. A parent always comes before its children.
    std::vector<int> parents;
    /// Local rest (bind) transform of each bone.
    std::vector<BoneTransform> rest;
    /// Channels addressed by a path name ("Weapon/Slide.offset", "Knife"): their values when no clip drives
    /// them.
    std::vector<std::string> floatChannels;
    std::vector<float> floatDefaults;
    std::vector<std::string> flagChannels;
    std::vector<bool> flagDefaults;

    /// Appends a bone under `parent` (-1 for a root); returns its index.
    int AddBone(std::string name, int parent, const BoneTransform& restLocal = {});
    int AddFloatChannel(std::string path, float defaultValue = 0);
    int AddFlagChannel(std::string path, bool defaultValue = true);

    int BoneCount() const { return int(bones.size()); }
    /// Index of the bone, float channel or flag channel with that name, or -1.
    int FindBone(std::string_view name) const;
    int FindFloatChannel(std::string_view path) const;
    int FindFlagChannel(std::string_view path) const;
};

}  // namespace Engine::Animation
