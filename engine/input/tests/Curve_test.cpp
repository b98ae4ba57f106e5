/*
 * Checks curve evaluation against values worked out by hand, then the loading of curves from JSON.
 * Between two keys the expected values follow a cubic built from both values, the first key's out
 * slope and the second key's in slope; the tangent mode decides where each slope comes from.
 * Outside the keys the nearest end value holds. The last test reads a curve both as an asset of
 * its own and as a plain field.
 */
#include "engine/input/Curve.h"
#include "engine/core/Assets.h"
#include "engine/core/ReflectImpl.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Engine;
using namespace Engine::Input;

TEST(Curve, LinearKeysGiveAStraightLineAndHoldOutside) {
    const Curve c = Curve::Linear(1, 10, 3, 20);
    // The slope is (20 - 10) / (3 - 1) = 5, so t = 1.5 gives 10 + 0.5 * 5 = 12.5. The samples at
    // -5 and 99 lie outside the keys and hold 10 and 20.
    const std::pair<float, float> samples[] = {{-5, 10},      {1, 10}, {1.5f, 12.5f}, {2, 15},
                                               {2.9f, 19.5f}, {3, 20}, {99, 20}};
    for (const auto& [t, v] : samples)
        EXPECT_NEAR(c.Evaluate(t), v, 1e-4f) << "t=" << t;
    EXPECT_EQ(c.KeyCount(), 2u);
    EXPECT_FLOAT_EQ(c.StartTime(), 1);
    EXPECT_FLOAT_EQ(c.EndTime(), 3);
}

TEST(Curve, EmptyAndSingleKeyCurves) {
    // A curve without keys reads as 0 instead of failing.
    EXPECT_FLOAT_EQ(Curve{}.Evaluate(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(4).Evaluate(-1), 4.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(4).Evaluate(7), 4.0f);
}

TEST(Curve, TwoSmoothKeysEaseInAndOut) {
    Curve c;
    // No tangent mode is written, so this also fixes the default: smooth, with flat ends.
    c.keys = {{.time = 0, .value = 0}, {.time = 1, .value = 1}};
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    // With s = 0.25 that is 0.1875 - 0.03125 = 0.15625.
    EXPECT_NEAR(c.Evaluate(0.25f), 0.15625f, 1e-5f);  // 3s^2 - 2s^3
    EXPECT_NEAR(c.Evaluate(0.75f), 0.84375f, 1e-5f);
    // Flat at both ends: tiny steps barely move.
    EXPECT_LT(c.Evaluate(0.01f), 0.001f);
}

TEST(Curve, SmoothInteriorKeysTakeTheirNeighboursSlope) {
    Curve c;
    c.keys = {{.time = 0, .value = 0}, {.time = 1, .value = 1}, {.time = 2, .value = 2}};
    // Slope 1 through the middle key on both sides: the curve passes it without a kink.
    const float h = 1e-3f;
    // A one-sided difference on each side of the key. The curve bends a little within h, hence the
    // wide tolerance of 0.01.
    const float left = (c.Evaluate(1) - c.Evaluate(1 - h)) / h;
    const float right = (c.Evaluate(1 + h) - c.Evaluate(1)) / h;
    EXPECT_NEAR(left, 1.0f, 1e-2f);
    EXPECT_NEAR(right, 1.0f, 1e-2f);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1.0f);
}

TEST(Curve, FreeTangentsAreUsedAsWritten) {
    Curve c;
    // Both values are 0, so the whole shape comes from the two slopes.
    c.keys = {{.time = 0, .value = 0, .tangents = TangentMode::Free, .outTangent = 2},
              {.time = 1, .value = 0, .tangents = TangentMode::Free, .inTangent = 2}};
    // h10*2 + h11*2 at s = 0.5: (0.125)*2 + (-0.125)*2 = 0; at s = 0.25: 0.140625*2 - 0.046875*2
    EXPECT_NEAR(c.Evaluate(0.5f), 0.0f, 1e-6f);
    EXPECT_NEAR(c.Evaluate(0.25f), 0.1875f, 1e-6f);
    // The curve starts at 0, so value over time is the slope at the first key.
    const float slope0 = c.Evaluate(1e-3f) / 1e-3f;
    EXPECT_NEAR(slope0, 2.0f, 1e-2f);
}

TEST(Curve, MixedModesUseEachKeysOwnSide) {
    Curve c;
    // The middle key has a different slope on each side: 1 coming in and 0 going out. Were the
    // incoming slope carried over, t = 1.5 would read 1 + 0.125 = 1.125 instead of 1.
    c.keys = {{.time = 0, .value = 0, .tangents = TangentMode::Linear},
              {.time = 1, .value = 1, .tangents = TangentMode::Linear},
              {.time = 2, .value = 1, .tangents = TangentMode::Smooth}};
    EXPECT_NEAR(c.Evaluate(0.5f), 0.5f, 1e-6f) << "both keys of the first segment are linear";
    // Second segment: key 1 leaves with slope 0 (its linear out side), key 2 is a flat smooth end.
    EXPECT_NEAR(c.Evaluate(1.5f), 1.0f, 1e-6f);
}

TEST(Curve, LoadsAsAnAuthoredFieldAndAsADataAsset) {
    Engine::Testing::TempFolder root("input-curves");
    root.Write("look.json", R"({"type": "Engine::Input::CurveAsset",
        "curve": {"keys": [{"time": 0, "value": 0, "tangents": "Linear"},
                           {"time": 100, "value": 50, "tangents": "Linear"}]}})");
    // The asset root is shared by the whole program, so it is saved here and put back below.
    const auto oldRoot = Assets::Root();
    Assets::SetRoot(root.Path());
    std::string error;
    const CurveAsset* asset = Assets::Load<CurveAsset>("look.json", &error);
    // Restored before the fatal check; a failure there leaves the test at once and would otherwise
    // leave later tests with this folder as their root.
    Assets::SetRoot(oldRoot);
    ASSERT_NE(asset, nullptr) << error;
    // 50 over 100 units of time is 0.5 per unit, so 40 gives 20.
    EXPECT_FLOAT_EQ(asset->curve.Evaluate(40), 20.0f);

    // The same record read as a field, with a bad tangent name reported where it is.
    LoadContext ctx;
    ctx.file = "scene.json";
    Curve c;
    EXPECT_FALSE(
        FieldIO<Curve>::Load(Json::parse(R"({"keys": [{"time": 0, "tangents": "Wobbly"}]})"), c, ctx));
    // The error must name both the place and the offending word, so that an author can find it in
    // the file.
    EXPECT_NE(ctx.error.find("keys[0].tangents"), std::string::npos) << ctx.error;
    EXPECT_NE(ctx.error.find("Wobbly"), std::string::npos) << ctx.error;
}
