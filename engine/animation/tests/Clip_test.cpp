/*
 * Checks how a clip is read over time: curve values between and outside keys, the events passed
 * between two moments, and the sampling of a whole clip into a pose. The curve tests evaluate keys
 * directly, while the event tests share a one-second clip with events at its start, middle and
 * end. The last test binds a clip to a skeleton first and then samples the bound clip, which is
 * where bone and channel names meet their slots in the pose.
 */
#include "engine/animation/Clip.h"
#include "engine/animation/tests/TestRig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Animation;

TEST(Curve, InterpolatesByItsModeAndHoldsOutsideItsKeys) {
    FloatCurve c;
    c.times = {0, 1, 2, 3};
    c.values = {0, 1, 1, 0};
    struct Case {
        Interpolation mode;
        float time;
        float expected;
    };
    // A step curve takes a key's value from exactly its time on: at 1.0 it is already 1, and at
    // 2.9 it still holds the key at 2.
    const Case cases[] = {
        {Interpolation::Step, 0.5f, 0},
        {Interpolation::Step, 1.0f, 1},
        {Interpolation::Step, 2.9f, 1},
        {Interpolation::Linear, 0.25f, 0.25f},
        {Interpolation::Linear, 2.5f, 0.5f},
        {Interpolation::Linear, -1, 0},
        {Interpolation::Linear, 9, 0},
        // Catmull-Rom: slope 1 at t=0 (one-sided), 0.5 at t=1, so at 0.5: 0.5 + (1 - 0.5)/8 = 0.5625;
        // between the two 1s the slopes 0.5 and -0.5 make a bump: 1 + (0.5 + 0.5)/8 = 1.125.
        {Interpolation::Cubic, 0.5f, 0.5625f},
        {Interpolation::Cubic, 1.0f, 1},
        {Interpolation::Cubic, 1.5f, 1.125f},
    };
    for (const Case& k : cases) {
        c.interpolation = k.mode;
        EXPECT_NEAR(c.Evaluate(k.time), k.expected, 1e-5f) << int(k.mode) << " at " << k.time;
    }
}

TEST(Curve, RotationsTurnTheShortWayAtConstantSpeed) {
    RotationCurve c;
    c.times = {0, 1};
    c.values = {Math::AngleAxis(0, {0, 1, 0}), Math::AngleAxis(90, {0, 1, 0})};
    const Quaternion quarter = c.Evaluate(0.5f);
    EXPECT_NEAR(glm::degrees(glm::angle(quarter)), 45, 1e-3f);
    // The same rotation written with the opposite sign must not make the head spin the long way round.
    c.values[1] = -c.values[1];
    // A quarter of the way through 90 degrees is 22.5. Interpolating straight to the negated
    // quaternion would travel 270 degrees the other way and be at 67.5 by now.
    EXPECT_NEAR(glm::degrees(glm::angle(c.Evaluate(0.25f) * glm::inverse(c.values[0]))), 22.5f, 1e-2f);
}

namespace {

// Turns the reported indices into names in the order they were reported, so a comparison checks
// the firing order as well as the set.
std::vector<std::string> Crossed(const Clip& clip, double from, double to, bool includeFrom) {
    std::vector<int> indices;
    clip.EventsCrossed(from, to, includeFrom, indices);
    std::vector<std::string> names;
    for (int i : indices)
        names.push_back(clip.events[size_t(i)].name);
    return names;
}

// The events at 0 and 1 sit on the clip's edges; when it loops, the two fall on the same moment,
// and both have to fire there.
Clip ClipWithEndsAndMiddle(bool loop) {
    Clip c = Animation::Testing::SlideClip("c", "root", 0, 1, 1, loop);
    c.events = {{0, "start", 0, false}, {0.5f, "middle", 7, true}, {1, "end", 0, false}};
    return c;
}

}  // namespace

TEST(Clip, EventsCrossedFireEachMomentOnceIncludingBothEnds) {
    using Names = std::vector<std::string>;
    struct Case {
        bool loop;
        double from, to;
        bool includeFrom;
        Names expected;
    };
    // The start of a step is left out unless includeFrom is set, and its end is included: 0.1 to
    // 0.5 fires the middle, 0.5 to 0.9 does not fire it again. From 0.4 to 2.6 the loop passes
    // 0.5, 1, 1.5, 2 and 2.5, and each whole second yields two names.
    const Case cases[] = {
        {false, 0, 0.1, true, {"start"}},
        {false, 0, 0.1, false, {}},
        {false, 0.1, 0.5, false, {"middle"}},
        {false, 0.5, 0.9, false, {}},
        {false, 0.9, 1.3, false, {"end"}},          // held at the end: fires once ...
        {false, 1.3, 2.5, false, {}},               // ... and never again
        {true, 0.9, 1.2, false, {"end", "start"}},  // the wrap is the end and the start of the next loop
        {true, 1.2, 1.6, false, {"middle"}},
        {true, 0.4, 2.6, false, {"middle", "end", "start", "middle", "end", "start", "middle"}},
    };
    for (const Case& k : cases) {
        const Clip clip = ClipWithEndsAndMiddle(k.loop);
        EXPECT_EQ(Crossed(clip, k.from, k.to, k.includeFrom), k.expected)
            << (k.loop ? "loop " : "once ") << k.from << " to " << k.to;
    }
}

TEST(Clip, ConsecutiveStepsOverManyLoopsFireEveryEventOncePerLoop) {
    const Clip clip = ClipWithEndsAndMiddle(true);
    int middles = 0, total = 0;
    double t = 0;
    for (int frame = 0; frame < 585; ++frame) {  // 9.75 s at 60 Hz over a 1 s loop
        std::vector<int> fired;
        // Just the first frame includes its start, or the event at 0 would be missed. Later frames
        // begin at the very value the one before ended on, so nothing is skipped or fired twice.
        clip.EventsCrossed(t, t + 1.0 / 60, frame == 0, fired);
        for (int i : fired)
            middles += clip.events[size_t(i)].name == "middle";
        total += int(fired.size());
        t += 1.0 / 60;
    }
    EXPECT_EQ(middles, 10);  // 0.5 ... 9.5
    EXPECT_EQ(total, 29);    // ten starts (0 ... 9), ten middles, nine ends (1 ... 9)
}

TEST(Clip, SamplingWritesOnlyWhatTheClipAnimates) {
    const Skeleton skeleton = Animation::Testing::SmallSkeleton();
    Clip clip = Animation::Testing::SlideClip("c", "arm_l", 0, 2, 1, false);
    PropertyCurve slide{"Weapon/Slide", {}};
    slide.curve.times = {0, 1};
    slide.curve.values = {0, -0.1f};
    clip.floats.push_back(slide);
    ActiveCurve knife{"Knife", {}};
    knife.curve.times = {0, 0.5f};
    knife.curve.values = {false, true};
    clip.flags.push_back(knife);
    BoneCurves missing;
    missing.bone = "tail";  // not in this skeleton: skipped
    missing.position.times = {0};
    missing.position.values = {{9, 9, 9}};
    clip.bones.push_back(missing);

    const BoundClip bound(clip, skeleton);
    Pose pose;
    pose.ResetTo(skeleton);
    bound.Sample(0.75, pose);
    // Bones are numbered in the order SmallSkeleton adds them, so 2 is arm_l, at 0.75 of the way
    // from 0 to 2. Bone 3, arm_r, has no curve and stays at rest.
    EXPECT_NEAR(pose.bones[2].position.x, 1.5f, 1e-5f);
    EXPECT_EQ(pose.bones[3].position, Vector3(0, 0, 0));
    // Three quarters of the way to -0.1. The flag's last key is at 0.5, so by 0.75 it holds true.
    EXPECT_NEAR(pose.floats[0], -0.075f, 1e-6f);
    EXPECT_TRUE(pose.flags[0]);
    EXPECT_TRUE(pose.floatWritten[0] && pose.flagWritten[0]);
    bound.Sample(5, pose);  // held at the end
    EXPECT_NEAR(pose.bones[2].position.x, 2, 1e-5f);
}
