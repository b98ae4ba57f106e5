/*
 * Checks the easing curves by sampled values, end points, symmetry and range. The tests over whole
 * groups of curves loop over AllEases, while Points pins single results that the general rules
 * would not notice. A new curve has to be entered in AllEases by hand, or the end point and range
 * tests pass without looking at it.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>

using namespace Engine::Tween;

namespace {

// Linear plus seven families of In, Out and InOut, 22 curves together.
constexpr std::array AllEases = {
    Ease::Linear,       Ease::InQuad,   Ease::OutQuad,   Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,
    Ease::InOutCubic,   Ease::InSine,   Ease::OutSine,   Ease::InOutSine,   Ease::InExpo,    Ease::OutExpo,
    Ease::InOutExpo,    Ease::InBack,   Ease::OutBack,   Ease::InOutBack,   Ease::InElastic, Ease::OutElastic,
    Ease::InOutElastic, Ease::InBounce, Ease::OutBounce, Ease::InOutBounce,
};

// One sample: Evaluate(ease, t) should give expected. OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375,
// and InExpo at 0.5 is 2 to the power -5 = 0.03125.
struct Point {
    Ease ease;
    float t;
    float expected;
};

// Worked out by hand from the curves' formulas.
constexpr Point Points[] = {
    {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},        {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InSine, 0.5f, 0.29289322f},
    {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.25f, 0.14644661f},
    {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
    {Ease::InOutExpo, 0.25f, 0.015625f}, {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InElastic, 0.5f, -0.015625f},
    {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::InBounce, 0.5f, 0.234375f},   {Ease::OutBounce, 0.9f, 0.988125f},
};

}  // namespace

TEST(Ease, ValuesAtChosenTimes) {
    // InOutBack, InOutElastic and InOutBounce have no row in the table; the end point, symmetry
    // and range tests cover them.
    for (const Point& p : Points)
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-5f) << Name(p.ease) << " at " << p.t;
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
    for (Ease e : AllEases) {
        // Compared exactly, since a factor just short of 1 would leave a tween just short of its
        // end value.
        EXPECT_EQ(Evaluate(e, 0), 0) << Name(e);
        EXPECT_EQ(Evaluate(e, 1), 1) << Name(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0) << Name(e);
        EXPECT_EQ(Evaluate(e, 2), 1) << Name(e);
        // Continuous near both ends (no jump hidden behind the exact 0 and 1).
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0, 0.01f) << Name(e);
        // The margin leaves room for curves that only approach their ends: 2 to the power (10t -
        // 10) is still about 0.001 near t = 0.
        EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1, 0.01f) << Name(e);
    }
}

TEST(Ease, InIsOutMirroredAndInOutIsPointSymmetric) {
    // Each row is In, Out, InOut of one family, in the order the loop unpacks them. Linear belongs
    // to no family and is left out.
    const Ease triples[][3] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    for (const auto& [in, out, inOut] : triples) {
        // Ten samples from 0.05 to 0.95; the exact ends are tested above.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            // For the quadratic pair at 0.25: 0.0625 on the left, 1 - 0.9375 on the right.
            EXPECT_NEAR(Evaluate(in, t), 1 - Evaluate(out, 1 - t), 1e-5f) << Name(in) << " at " << t;
            EXPECT_NEAR(Evaluate(inOut, t), 1 - Evaluate(inOut, 1 - t), 1e-5f) << Name(inOut) << " at " << t;
        }
        // Follows from the symmetry: at the middle v = 1 - v, so v is 0.5.
        EXPECT_NEAR(Evaluate(inOut, 0.5f), 0.5f, 1e-5f) << Name(inOut);
    }
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    for (Ease e : AllEases) {
        const bool overshoots = e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack ||
                                e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic;
        // Starting from 0 and 1, these move only when a curve leaves the unit range.
        float low = 0, high = 1;
        for (int i = 0; i <= 1000; ++i) {
            const float v = Evaluate(e, float(i) / 1000);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // An overshoot has to be plain, over 0.01, while the other curves are allowed rounding
        // error only.
        if (overshoots)
            EXPECT_TRUE(low < -0.01f || high > 1.01f) << Name(e);
        else
            EXPECT_TRUE(low >= -1e-6f && high <= 1 + 1e-6f) << Name(e) << " " << low << ".." << high;
    }
}

TEST(Ease, DefaultIsEaseOutQuad) {
    EXPECT_EQ(DefaultEase, Ease::OutQuad);
}
