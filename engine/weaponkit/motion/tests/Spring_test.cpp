// The damped spring: critical settings approach without passing the end value, the motion does not depend on
// the frame rate, and neither huge frames nor bad settings make it blow up.
#include "engine/weaponkit/motion/Spring.h"
#include "engine/core/World.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace Engine::Kit {
namespace {

SpringSettings Settings(float damping, float stiffness, float mass = 1, float speed = 1) {
    SpringSettings s;
    s.damping = damping;
    s.stiffness = stiffness;
    s.mass = mass;
    s.speed = speed;
    return s;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Critical damping is 2 * sqrt(stiffness * mass), the least that keeps a spring from swinging past
// its end value. With stiffness 25 and mass 2 that is about 14.1. A mass other than 1 also checks
// that Step divides both settings by it.
TEST(SpringTest, CriticallyDampedApproachesWithoutOvershoot) {
    for (const float stiffness : {25.0f, 150.0f, 2000.0f}) {
        const float mass = 2;
        const SpringSettings critical = Settings(2 * std::sqrt(stiffness * mass), stiffness, mass);
        Spring spring;
        spring.UpdateEndValue({1, -2, 0.5f});
        float largestX = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const Vector3& v = spring.Step(critical, 1.0f / 60);
            largestX = std::max(largestX, v.x);
            // x rises to 1 and y falls to -2, so overshoot means going above the one and below the
            // other. The slack covers float rounding.
            ASSERT_LE(v.x, 1.0f + 1e-6f) << "stiffness " << stiffness << ", frame " << frame;
            ASSERT_GE(v.y, -2.0f - 1e-6f) << "stiffness " << stiffness << ", frame " << frame;
        }
        EXPECT_NEAR(spring.Value().x, 1, 1e-3f) << "stiffness " << stiffness;
        EXPECT_NEAR(spring.Value().y, -2, 1e-3f) << "stiffness " << stiffness;
        EXPECT_NEAR(spring.Value().z, 0.5f, 1e-3f) << "stiffness " << stiffness;
    }
}

TEST(SpringTest, UnderdampedSettingsOvershootAndStillSettle) {
    Spring spring;
    spring.UpdateEndValue({1, 0, 0});
    float largest = 0;
    for (int frame = 0; frame < 300; ++frame)
        largest = std::max(largest, spring.Step(Settings(4, 150), 1.0f / 60).x);
    // The damping ratio is 4 / (2 * sqrt(150)), about 0.16, which puts the first peak near 1.6,
    // well above this bound. Five seconds are enough for the swings to die out.
    EXPECT_GT(largest, 1.2f) << "light damping bounces past the end value";
    EXPECT_NEAR(spring.Value().x, 1, 1e-2f);
}

TEST(SpringTest, ThirtyAndHundredFortyFourFramesASecondTraceTheSameMotion) {
    struct Case {
        const char* name;
        SpringSettings settings;
    };
    // Substep counts follow the settings. In the stiff and fast case the longest substep is 0.1 /
    // sqrt(4000), about 0.0016 s, and speed 3 stretches a 1/30 s frame to 0.1 s, giving 64
    // substeps against 14 for a 1/144 s frame.
    const std::vector<Case> cases = {
        {"kit default", SpringSettings{}}, {"critical", Settings(2 * std::sqrt(300.0f), 300)},
        {"overdamped", Settings(60, 100)}, {"stiff and fast", Settings(40, 4000, 1, 3)},
        {"heavy", Settings(40, 200, 5)},
    };
    for (const Case& c : cases) {
        Spring slow, fast;
        slow.UpdateEndValue({1, 2, -3});
        fast.UpdateEndValue({1, 2, -3});
        // Both land on every sixth of a second: 5 frames at 30, 24 frames at 144.
        for (int sixth = 1; sixth <= 18; ++sixth) {
            for (int f = 0; f < 5; ++f)
                slow.Step(c.settings, 1.0f / 30);
            for (int f = 0; f < 24; ++f)
                fast.Step(c.settings, 1.0f / 144);
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_NEAR(slow.Value()[axis], fast.Value()[axis], 0.01f * std::abs(fast.EndValue()[axis]))
                    << c.name << ", after " << sixth << "/6 s, axis " << axis;
        }
        EXPECT_NEAR(slow.Value().y, 2, 0.02f) << c.name << " has settled after three seconds";
    }
}

TEST(SpringTest, HugeFramesAndBadSettingsStayFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        SpringSettings settings;
        float dt;
    };
    // Step meets these in different ways: infinite and NaN frames return before anything moves,
    // zero mass is raised to 1e-4, negative stiffness or damping becomes 0, and the long hitches
    // and the enormous stiffness stop at MaxSubsteps.
    const std::vector<Case> cases = {
        {"a ten-second hitch", SpringSettings{}, 10},
        {"a billion seconds", SpringSettings{}, 1e9f},
        {"an infinite frame", SpringSettings{}, inf},
        {"a frame that is not a number", SpringSettings{}, nan},
        {"zero mass", Settings(15, 150, 0), 1.0f / 60},
        {"negative stiffness", Settings(15, -150), 1.0f / 60},
        {"negative damping", Settings(-15, 150), 1.0f / 60},
        {"enormous stiffness", Settings(0, 1e12f), 1.0f / 30},
    };
    for (const Case& c : cases) {
        Spring spring;
        spring.UpdateEndValue({0.3f, 0, -1});
        for (int frame = 0; frame < 120; ++frame)
            spring.Step(c.settings, c.dt);
        EXPECT_TRUE(Finite(spring.Value())) << c.name;
        EXPECT_TRUE(Finite(spring.Velocity())) << c.name;
    }
    Spring settled;
    settled.UpdateEndValue({0.3f, 0, -1});
    // One call simulates at most 2048 substeps of 1/240 s, about 8.5 s of motion, which is ample
    // for the default spring to settle.
    settled.Step(SpringSettings{}, 1e9f);
    EXPECT_NEAR(settled.Value().x, 0.3f, 1e-3f) << "a hitch ends with the spring where it was going";
}

TEST(SpringTest, SpeedZeroHoldsAndSpeedScalesTime) {
    Spring held;
    held.UpdateEndValue({1, 0, 0});
    held.Step(Settings(15, 150, 1, 0), 1);
    // A zero span returns before the first substep, so the value is exactly the start and needs no
    // tolerance.
    EXPECT_EQ(held.Value().x, 0);

    Spring doubled, twice;
    doubled.UpdateEndValue({1, 0, 0});
    twice.UpdateEndValue({1, 0, 0});
    // 0.1 s at speed 2 and 0.2 s at speed 1 both cover 0.2 s of spring time.
    doubled.Step(Settings(15, 150, 1, 2), 0.1f);
    twice.Step(Settings(15, 150), 0.2f);
    EXPECT_NEAR(doubled.Value().x, twice.Value().x, 1e-3f);
}

// Evaluate needs a current world and reads its frame count and frame time, so these tests run
// inside the world fixture.
class SpringFrameTest : public Testing::WorldFixture {};

TEST_F(SpringFrameTest, EvaluatingTwiceInAFrameStepsOnce) {
    Spring evaluated, stepped;
    evaluated.UpdateEndValue({1, 0, 0});
    stepped.UpdateEndValue({1, 0, 0});
    for (int frame = 0; frame < 10; ++frame) {
        _world->RunFrames(1);
        const Vector3 first = evaluated.Evaluate(SpringSettings{});
        // The frame number already matches, so the second call returns the stored value untouched
        // and exact equality holds.
        EXPECT_EQ(evaluated.Evaluate(SpringSettings{}), first) << "frame " << frame;
        stepped.Step(SpringSettings{}, 1.0f / 60);
        EXPECT_NEAR(first.x, stepped.Value().x, 1e-6f) << "frame " << frame;
    }
    EXPECT_GT(evaluated.Value().x, 0.2f);
}

}  // namespace
}  // namespace Engine::Kit
