#pragma once
// The test kit's bare world (every frame 1/60 s) with the tween system installed.
#include "engine/core/World.h"
#include "engine/testing/WorldFixture.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace TweenTest {

inline constexpr int Fps = 60;

/// Frames in `seconds` of play.
inline int FramesIn(float seconds) {
    return int(std::lround(seconds * Fps));
}

struct WorldFixture : Engine::Testing::WorldFixture {
    Engine::Tween::TweenSystem& tweens = Engine::Tween::Install(*_world);

    void Run(float seconds) { _world->RunFrames(FramesIn(seconds)); }
};

/// Smallest turn in degrees between two angles.
inline float AngleGap(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

}  // namespace TweenTest
