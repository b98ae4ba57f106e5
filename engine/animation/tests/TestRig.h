#pragma once
// Small skeletons and clips shared by the animation tests.
#include "engine/animation/Clip.h"
#include "engine/animation/Skeleton.h"

#include <string>

namespace Engine::Animation::Testing {

/// root → spine → {arm_l, arm_r}, all at rest at the origin, with one float and one flag channel.
inline Skeleton SmallSkeleton() {
    Skeleton s;
    const int root = s.AddBone("root", -1);
    const int spine = s.AddBone("spine", root);
    s.AddBone("arm_l", spine);
    s.AddBone("arm_r", spine);
    s.AddFloatChannel("Weapon/Slide", 0);
    s.AddFlagChannel("Knife", false);
    return s;
}

/// A clip moving `bone` along x linearly from `from` to `to` over `length` seconds.
inline Clip SlideClip(std::string name, std::string bone, float from, float to, float length, bool loop) {
    Clip c;
    c.name = std::move(name);
    c.length = length;
    c.loop = loop;
    BoneCurves curves;
    curves.bone = std::move(bone);
    curves.position.times = {0, length};
    curves.position.values = {{from, 0, 0}, {to, 0, 0}};
    c.bones.push_back(std::move(curves));
    return c;
}

}  // namespace Engine::Animation::Testing
