/*
 * Builds the parallel arrays that describe a skeleton and looks their entries up by name. Adding
 * returns the index by which poses address the entry.
 */
#include "engine/animation/Skeleton.h"

#include "engine/core/Assert.h"

#include <algorithm>

namespace Engine::Animation {
namespace {

// A linear search in which the first match wins.
int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : int(it - names.begin());
}

}  // namespace

int Skeleton::AddBone(std::string name, int parent, const BoneTransform& restLocal) {
    // ModelSpace makes a single forward pass and reads the parent's matrix, so parents have to be
    // added before their children.
    ENGINE_ASSERT(parent < BoneCount(), "bone {} names parent {} that comes later", name, parent);
    bones.push_back(std::move(name));
    parents.push_back(parent < BoneCount() ? parent : -1);
    rest.push_back(restLocal);
    return BoneCount() - 1;
}

// A repeated path is not merged: it gets its own index, which FindFloatChannel does not return.
int Skeleton::AddFloatChannel(std::string path, float defaultValue) {
    floatChannels.push_back(std::move(path));
    floatDefaults.push_back(defaultValue);
    return int(floatChannels.size()) - 1;
}

int Skeleton::AddFlagChannel(std::string path, bool defaultValue) {
    flagChannels.push_back(std::move(path));
    flagDefaults.push_back(defaultValue);
    return int(flagChannels.size()) - 1;
}

int Skeleton::FindBone(std::string_view name) const {
    return IndexOf(bones, name);
}
int Skeleton::FindFloatChannel(std::string_view path) const {
    return IndexOf(floatChannels, path);
}
int Skeleton::FindFlagChannel(std::string_view path) const {
    return IndexOf(flagChannels, path);
}

}  // namespace Engine::Animation
