/*
 * Checks the geometry and distance arithmetic behind positional sound as plain functions, without
 * any output. Attenuation settings are first made usable by Sanitized, then DistanceGain turns a
 * distance into a gain. A world position is moved into the listener's space and from there into
 * OpenAL's axes. Place puts these together with the spatial blend into a direction, a distance
 * gain and a radius for one source.
 */
#include "engine/audio/Spatial.h"
#include "engine/audio/Attenuation.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Audio;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The settings go through Sanitized before use, which sorts curve keys and repairs bad ranges. The
// tests can therefore pass keys in any order.
Attenuation Make(Rolloff rolloff, float minDistance, float maxDistance, std::vector<RolloffKey> curve = {}) {
    Attenuation a;
    a.rolloff = rolloff;
    a.minDistance = minDistance;
    a.maxDistance = maxDistance;
    a.curve = std::move(curve);
    return Sanitized(a);
}

}  // namespace

TEST(DistanceGain, FollowsEachRolloff) {
    const Attenuation inverse = Make(Rolloff::Inverse, 2, 40);
    const Attenuation linear = Make(Rolloff::Linear, 2, 12);
    // Key distances are fractions of the maximum distance, and gains between keys are
    // interpolated. At 25 of 100 units the position is 0.25, halfway between the keys 0 and 0.5,
    // so the gain is (1 + 0.2) / 2 = 0.6.
    const Attenuation curve = Make(Rolloff::Curve, 1, 100, {{0.5f, 0.2f}, {0.0f, 1.0f}, {1.0f, 0.0f}});
    struct Case {
        const Attenuation* a;
        float distance;
        float gain;
    };
    // Inverse is minimum / distance: 2 / 8 = 0.25, and it holds at 2 / 40 = 0.05 beyond the
    // maximum. Linear falls from 1 to 0 between its limits, so at 7 it is (12 - 7) / (12 - 2) =
    // 0.5.
    const Case cases[] = {
        {&inverse, 0, 1},      {&inverse, 2, 1},       {&inverse, 4, 0.5f}, {&inverse, 8, 0.25f},
        {&inverse, 40, 0.05f}, {&inverse, 400, 0.05f}, {&linear, 1, 1},     {&linear, 2, 1},
        {&linear, 7, 0.5f},    {&linear, 12, 0},       {&linear, 50, 0},    {&curve, 0, 1},
        {&curve, 25, 0.6f},    {&curve, 50, 0.2f},     {&curve, 75, 0.1f},  {&curve, 100, 0},
        {&curve, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(DistanceGain(*c.a, c.distance), c.gain, 1e-5f)
            << "rolloff " << static_cast<int>(c.a->rolloff) << " at " << c.distance;
}

TEST(DistanceGain, CurveWithoutKeysIsFlatAndOneKeyHolds) {
    EXPECT_EQ(DistanceGain(Make(Rolloff::Curve, 1, 10), 5), 1.0f);
    // A single key applies on both sides of its distance, nearer and farther alike.
    const Attenuation one = Make(Rolloff::Curve, 1, 10, {{0.5f, 0.3f}});
    EXPECT_NEAR(DistanceGain(one, 0), 0.3f, 1e-6f);
    EXPECT_NEAR(DistanceGain(one, 9), 0.3f, 1e-6f);
}

TEST(DistanceGain, SanitizedSettingsNeverDivideByZero) {
    // A minimum of 0 would make the inverse formula 0 / 0 at the listener, so it is raised above
    // zero and the maximum is lifted to at least the same value.
    const Attenuation degenerate = Make(Rolloff::Inverse, 0, -5);
    EXPECT_GT(degenerate.minDistance, 0.0f);
    EXPECT_GE(degenerate.maxDistance, degenerate.minDistance);
    EXPECT_EQ(DistanceGain(degenerate, 0), 1.0f);
    // With equal limits the linear fade has no width to divide by; it becomes a step from 1 to 0
    // at 3 units.
    const Attenuation collapsedLinear = Make(Rolloff::Linear, 3, 3);
    EXPECT_EQ(DistanceGain(collapsedLinear, 2), 1.0f);
    EXPECT_EQ(DistanceGain(collapsedLinear, 4), 0.0f);
    // The key with a NaN distance is dropped. The others are clamped to 0..1 and sorted, so {2, 5}
    // becomes {1, 1} and {-1, -1} becomes the first key {0, 0}.
    const Attenuation wild = Make(Rolloff::Curve, 1, 10, {{std::nanf(""), 1}, {2.0f, 5.0f}, {-1.0f, -1.0f}});
    ASSERT_EQ(wild.curve.size(), 2u);
    EXPECT_EQ(wild.curve[0].distance, 0.0f);
    EXPECT_EQ(wild.curve[0].gain, 0.0f);
    EXPECT_EQ(wild.curve[1].distance, 1.0f);
    EXPECT_EQ(wild.curve[1].gain, 1.0f);
    // A distance that is not a number gives silence, not a NaN that would spread into the mix.
    EXPECT_EQ(DistanceGain(Make(Rolloff::Inverse, 1, 10), std::nanf("")), 0.0f);
}

TEST(ListenerSpace, FollowsTheListenersPose) {
    struct Case {
        Vector3 listenerPosition;
        Vector3 listenerEuler;
        Vector3 world;
        Vector3 local;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {3, 0, 0}, {3, 0, 0}},
        {{1, 2, 3}, {0, 0, 0}, {1, 2, 8}, {0, 0, 5}},
        // Yaw 90 turns the listener's forward (+z) toward +x, so a sound at +x is now straight ahead.
        {{0, 0, 0}, {0, 90, 0}, {4, 0, 0}, {0, 0, 4}},
        {{0, 0, 0}, {0, 90, 0}, {0, 0, 4}, {-4, 0, 0}},
        {{0, 0, 0}, {0, 180, 0}, {2, 0, 0}, {-2, 0, 0}},
        // Pitch 90 tilts forward down toward -y.
        {{0, 0, 0}, {90, 0, 0}, {0, -3, 0}, {0, 0, 3}},
    };
    for (const Case& c : cases) {
        // The listener's position is subtracted first and its rotation undone after that. In the
        // second case z is 8 - 3 = 5, straight ahead.
        const ListenerPose pose{c.listenerPosition, Math::Euler(c.listenerEuler)};
        ExpectNear(ToListenerSpace(pose, c.world), c.local);
    }
}

TEST(ListenerSpace, MapsToOpenAlsRightHandedFrame) {
    // OpenAL's listener looks down -z with +x right and +y up.
    ExpectNear(ToOpenAlFrame({1, 0, 0}), {1, 0, 0});
    ExpectNear(ToOpenAlFrame({0, 1, 0}), {0, 1, 0});
    // Flipping z alone turns the left-handed engine axes into right-handed ones; left, right, up
    // and down stay as they are.
    ExpectNear(ToOpenAlFrame({0, 0, 1}), {0, 0, -1});
}

TEST(BlendRadius, GrowsSmoothlyAsTheBlendFalls) {
    EXPECT_EQ(BlendRadius(1), 0.0f);
    // A blend above 1 counts as 1 and gives no negative radius.
    EXPECT_EQ(BlendRadius(2), 0.0f);
    EXPECT_NEAR(BlendRadius(0.5f), 1.0f, 1e-5f);
    // Continuous at the join of the two formulas.
    EXPECT_NEAR(BlendRadius(0.4999f), BlendRadius(0.5001f), 1e-3f);
    float previous = 0;
    // Walks the blend from 1 down to nearly 0 in small steps. The radius may not shrink on the
    // way, or a source would narrow again while being faded towards flat.
    for (float blend = 1.0f; blend > 0.02f; blend -= 0.05f) {
        const float r = BlendRadius(blend);
        EXPECT_GE(r, previous) << blend;
        previous = r;
    }
    EXPECT_GT(BlendRadius(0.01f), 10.0f);
}

TEST(Place, FlatIsCentredAndUnattenuated) {
    const Attenuation a = Make(Rolloff::Linear, 1, 10);
    const ListenerPose listener{{0, 0, 0}, Math::Euler({0, 30, 0})};
    // The first place lies well beyond the maximum of 10, where a linear fade would be silent. A
    // blend of 0 must ignore that, and the zero direction stands for centred.
    for (const Vector3 where : {Vector3(50, 0, 0), Vector3(-3, 1, 2), Vector3(0, 0, 0)}) {
        const Placement p = Place(listener, where, 0, a);
        ExpectNear(p.direction, {0, 0, 0});
        EXPECT_EQ(p.distanceGain, 1.0f);
        EXPECT_EQ(p.radius, 0.0f);
    }
}

TEST(Place, PositionalPointsAtTheSourceAndFades) {
    const Attenuation a = Make(Rolloff::Inverse, 1, 100);
    const ListenerPose listener{{10, 0, 0}, Math::Euler({0, 180, 0})};
    // Behind the listener in world terms is ahead of it after turning around.
    const Placement p = Place(listener, {10, 0, -4}, 1, a);
    // The offset of -4 along z becomes +4 after the half turn, and then -4 in OpenAL's axes. The
    // direction has length 1, since distance is already accounted for by the gain of 1 / 4.
    ExpectNear(p.direction, {0, 0, -1});
    EXPECT_NEAR(p.distanceGain, 0.25f, 1e-5f);
    EXPECT_EQ(p.radius, 0.0f);

    const Placement half = Place(listener, {10, 0, -4}, 0.5f, a);
    // The blend mixes the distance gain with full level: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    EXPECT_NEAR(half.distanceGain, 0.625f, 1e-5f);
    EXPECT_NEAR(half.radius, 1.0f, 1e-5f);

    // On top of the listener there is no direction to pan to.
    const Placement here = Place(listener, {10, 0, 0}, 1, a);
    // An offset of length 0 cannot be normalized, so the direction stays zero, the same as for a
    // flat source. The distance is within the minimum, so the gain is full.
    ExpectNear(here.direction, {0, 0, 0});
    EXPECT_EQ(here.distanceGain, 1.0f);
}
