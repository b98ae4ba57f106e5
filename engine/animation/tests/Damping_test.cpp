/*
 * Checks SmoothDamp against the exact solution of a critically damped spring that starts at rest.
 * The tests step it frame by frame, feeding back both the value and the velocity it updates, and
 * then try the extremes of zero damp time, a huge step and a zero step.
 */
#include "engine/animation/Damping.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Engine::Animation;

TEST(SmoothDamp, FollowsTheCriticallyDampedCurveWithoutOvershoot) {
    // The damp times the first-person arms use, stepped at 60 frames per second from 0 toward 1.
    for (const float dampTime : {0.15f, 0.2f, 0.3f, 0.4f, 0.5f}) {
        const float dt = 1.0f / 60;
        float value = 0, velocity = 0, previous = 0;
        // Rounded, not truncated, so a quotient that lands just under a whole number does not lose
        // a frame: 5 damp times of 0.15 s make 45 frames.
        for (int frame = 1; frame <= int(std::lround(5 * dampTime / dt)); ++frame) {
            value = SmoothDamp(value, 1, velocity, dampTime, dt);
            ASSERT_LE(value, 1) << "overshoot at frame " << frame;
            ASSERT_GE(value, previous) << "turned back at frame " << frame;
            previous = value;
            const float t = frame * dt;
            const float omega = 2 / dampTime;
            // The gap left at time t for a start at rest with gap 1. After one damp time omega * t
            // is 2, which leaves 3·e^(-2), about 0.406.
            const float remaining = (1 + omega * t) * std::exp(-omega * t);
            EXPECT_NEAR(1 - value, remaining, 0.01f) << dampTime << " s damping at " << t << " s";
        }
        EXPECT_GT(value, 0.99f) << "within 1% after five damp times";
    }
}

TEST(SmoothDamp, RemainingGapAfterWholeDampTimes) {
    struct Case {
        float dampTimes;
        float remaining;  // (1 + 2k)·e^(−2k)
    };
    const Case cases[] = {{1, 0.406f}, {2, 0.0916f}, {3, 0.0174f}, {4, 0.0030f}};
    for (const Case& k : cases) {
        // Runs downward from 10 to 0, so the result is divided by 10 to compare it as a fraction
        // of the starting gap.
        float value = 10, velocity = 0;
        const float dampTime = 0.25f, dt = 1.0f / 120;
        for (int i = 0; i < int(std::lround(k.dampTimes * dampTime / dt)); ++i)
            value = SmoothDamp(value, 0, velocity, dampTime, dt);
        EXPECT_NEAR(value / 10, k.remaining, 0.004f) << k.dampTimes << " damp times";
    }
}

TEST(SmoothDamp, ZeroDampTimeSetsAtOnceAndLongStepsNeverPassTheTarget) {
    float velocity = 3;
    EXPECT_EQ(SmoothDamp(0, 5, velocity, 0, 1.0f / 60), 5);
    // The speed of 3 passed in must be cleared, or it would carry over into the next call that
    // does use damping.
    EXPECT_EQ(velocity, 0);
    float v = 0;
    const float afterHitch = SmoothDamp(0, 1, v, 0.1f, 10);  // a hitch of ten seconds: there, not past it
    EXPECT_LE(afterHitch, 1);
    EXPECT_GT(afterHitch, 0.999f);
    EXPECT_EQ(SmoothDamp(0.5f, 1, v, 0.1f, 0), 0.5f);
}
