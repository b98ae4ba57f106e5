/*
 * Checks the functions that turn a blend input into one weight per child, for a line of thresholds
 * and for two kinds of two-dimensional direction layouts. Tests walk a table of inputs, let the
 * function under test fill a vector, and compare it with weights worked out by hand or, between
 * two directions, with bounds on them. Weights come back in the order the children were given, so
 * the expected rows of the two-dimensional tests follow the layouts declared at the top.
 */
#include "engine/animation/BlendWeights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Engine;
using namespace Engine::Animation;

namespace {

// Sine and cosine of 45 degrees, which puts the diagonal children at distance 1, on the same ring
// as the straight ones.
constexpr float D = 0.70710678f;

// The usual locomotion layout: standing in the middle, eight walk directions around it.
const std::vector<Vector2> EightWays = {{0, 0},  {0, 1},   {D, D},  {1, 0}, {D, -D},
                                        {0, -1}, {-D, -D}, {-1, 0}, {-D, D}};
// Four directions and the centre.
const std::vector<Vector2> FourWays = {{0, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 0}};

void ExpectWeights(const std::vector<float>& got, const std::vector<float>& expected, const char* what,
                   Vector2 input) {
    // Checked first because the loop indexes both vectors by the size of one. A failure here
    // leaves this helper, not the calling test.
    ASSERT_EQ(got.size(), expected.size());
    float sum = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-4f)
            << what << " (" << input.x << ", " << input.y << ") child " << i;
        sum += got[i];
    }
    // The sum has its own, tighter check: nine children each off by just under 1e-4 would pass
    // above and still add up to almost 1e-3 too much.
    EXPECT_NEAR(sum, 1, 1e-5f) << what;
}

}  // namespace

TEST(BlendWeights, OneDimensionSharesBetweenNeighboursAndClampsAtTheEnds) {
    const std::vector<float> thresholds = {0, 1, 0.5f};  // not sorted on purpose
    struct Case {
        float x;
        std::vector<float> expected;
    };
    // At 0.8 the neighbours are 0.5 (child 2) and 1 (child 1): child 1 gets (0.8 - 0.5) / 0.5 =
    // 0.6 and child 2 the remaining 0.4.
    const Case cases[] = {{-1, {1, 0, 0}},   {0, {1, 0, 0}},          {0.25f, {0.5f, 0, 0.5f}},
                          {0.5f, {0, 0, 1}}, {0.8f, {0, 0.6f, 0.4f}}, {3, {0, 1, 0}}};
    for (const Case& k : cases) {
        std::vector<float> w;
        Weights1D(thresholds, k.x, w);
        ExpectWeights(w, k.expected, "1D", {k.x, 0});
    }
}

TEST(BlendWeights, FreeformDirectionalOnHorizontalAndVerticalInputs) {
    struct Case {
        Vector2 input;
        std::vector<float>
            expected;  // centre, fwd, fwd-right, right, back-right, back, back-left, left, fwd-left
    };
    const Case cases[] = {
        {{0, 0}, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 1}, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {{0, 0.5f}, {0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 0}},
        {{1, 0}, {0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {{-0.25f, 0}, {0.75f, 0, 0, 0, 0, 0, 0, 0.25f, 0}},
        {{D, D}, {0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {{1, 1}, {0, 0, 1, 0, 0, 0, 0, 0, 0}},  // beyond the ring: the direction's child alone
        {{0, -2}, {0, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        std::vector<float> w;
        WeightsFreeformDirectional(EightWays, k.input, w);
        ExpectWeights(w, k.expected, "freeform", k.input);
    }
}

TEST(BlendWeights, FreeformDirectionalBetweenTwoDirectionsLeansTowardTheNearerOne) {
    // On the ring between forward and forward-right: those two carry it (the centre a little, as the input
    // sits inside their chord's reach), the other directions nothing.
    struct Case {
        float degrees;
        bool forwardHeavier, equal;
    };
    // Degrees run from forward (0) toward forward-right (45), so 22.5 is the even split and 35 is
    // nearer the diagonal.
    const Case cases[] = {{22.5f, false, true}, {10, true, false}, {35, false, false}};
    for (const Case& k : cases) {
        const float a = k.degrees * Math::Deg2Rad;
        std::vector<float> w;
        WeightsFreeformDirectional(EightWays, {std::sin(a), std::cos(a)}, w);
        EXPECT_GT(w[1] + w[2], 0.9f) << k.degrees;
        // Compared with exactly 0, not nearly: a direction outside the pair must drop out
        // entirely.
        for (size_t other = 3; other < w.size(); ++other)
            EXPECT_EQ(w[other], 0) << k.degrees << " child " << other;
        if (k.equal)
            EXPECT_NEAR(w[1], w[2], 1e-4f);
        else
            EXPECT_EQ(w[1] > w[2], k.forwardHeavier) << k.degrees;
    }
}

TEST(BlendWeights, SimpleDirectionalSplitsBetweenNeighboursAndTheCentre) {
    struct Case {
        Vector2 input;
        std::vector<float> expected;  // centre, fwd, right, back, left
    };
    // Inside the ring the centre takes what the directions leave: (-0.3, -0.6) gives left 0.3,
    // back 0.6 and centre 1 - 0.9 = 0.1. Further out the shares are scaled down to sum to 1, so
    // (2, 2) becomes 2/4 and 2/4.
    const Case cases[] = {
        {{0, 0}, {1, 0, 0, 0, 0}},
        {{0, 1}, {0, 1, 0, 0, 0}},
        {{0.25f, 0.25f}, {0.5f, 0.25f, 0.25f, 0, 0}},
        {{0.5f, 0.5f}, {0, 0.5f, 0.5f, 0, 0}},
        {{2, 2}, {0, 0.5f, 0.5f, 0, 0}},
        {{-0.5f, 0}, {0.5f, 0, 0, 0, 0.5f}},
        {{-0.3f, -0.6f}, {0.1f, 0, 0, 0.6f, 0.3f}},
    };
    for (const Case& k : cases) {
        std::vector<float> w;
        WeightsSimpleDirectional(FourWays, k.input, w);
        ExpectWeights(w, k.expected, "simple", k.input);
    }
}
