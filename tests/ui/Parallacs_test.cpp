// The parallax backdrop: layers drift right then left at their own speeds, and return home after each
// round trip.
#include "ui/widgets/Parallacs.h"
#include "WidgetFixture.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

using namespace GameTest;

class ParallacsTest : public WidgetFixture {
protected:
    // Three layers; speeds 60, 90 and 120 units a second (base 60, ratio 0.5); one second each way.
    void Make(bool playOnStart, float period = 1) {
        Load(R"({"objects": [{"name": "Canvas", "behaviours": [
            {"type": "Engine::UI::Canvas", "scaling": "FixedScale", "fixedScale": 1}], "children": [
            {"name": "Back", "behaviours": [{"type": "Parallacs", "_baseSpeed": 60, "_layerSpeedRatio": 0.5,
                "_periodSec": )" +
             std::to_string(period) + R"(, "_playOnStart": )" + (playOnStart ? "true" : "false") +
             R"(, "_layers": ["l0", "l1", "l2"]}], "children": [
                {"id": "l0", "name": "L0", "behaviours": [{"type": "Engine::UI::RectTransform", "anchoredPosition": [0, 0]}]},
                {"id": "l1", "name": "L1", "behaviours": [{"type": "Engine::UI::RectTransform", "anchoredPosition": [10, 5]}]},
                {"id": "l2", "name": "L2", "behaviours": [{"type": "Engine::UI::RectTransform", "anchoredPosition": [-20, 7]}]}]}]}]})");
        for (int i = 0; i < 3; ++i)
            layers[i] = Get<Engine::UI::RectTransform>("Canvas/Back/L" + std::to_string(i));
    }
    float X(int i) const { return layers[i]->AnchoredPosition().x; }
    Engine::UI::RectTransform* layers[3] = {};
    const float home[3] = {0, 10, -20};
    const float speed[3] = {60, 90, 120};
};

TEST_F(ParallacsTest, LayersDriftRightAtTheirOwnSpeeds) {
    Make(true);
    _world->RunFrames(30);  // the first start is in the first frame; each frame moves 1/60 s worth
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(X(i) - home[i], speed[i] * 0.5f, speed[i] / 60 + 0.01f);
        EXPECT_GT(X(i), home[i]);
    }
    EXPECT_FLOAT_EQ(layers[1]->AnchoredPosition().y, 5) << "only the horizontal position moves";
}

TEST_F(ParallacsTest, AfterOnePeriodTheyDriftBackAndReturnHomeAfterTheRoundTrip) {
    Make(true);
    _world->RunFrames(60);
    const float far = X(2);
    EXPECT_NEAR(far - home[2], 120, 2.1f);
    _world->RunFrames(30);
    EXPECT_LT(X(2), far) << "second period: to the left";
    _world->RunFrames(30);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(X(i), home[i], speed[i] / 60 + 0.01f) << "layer " << i;
    // Several round trips later the layers still start from exactly home, whatever the rounding.
    float maxOff = 0;
    for (int frame = 0; frame < 600; ++frame) {
        _world->Frame();
        maxOff = std::max(maxOff, X(2) - home[2]);
        EXPECT_GE(X(0), home[0] - 1.01f);
    }
    EXPECT_NEAR(maxOff, 120, 2.1f) << "no drift builds up over round trips";
}

TEST_F(ParallacsTest, TheReturnPutsLayersBackWhereTheyWereCreatedWhateverMovedThem) {
    Make(true);
    _world->RunFrames(90);  // half-way back
    layers[0]->SetAnchoredPosition({X(0) + 37, 0});
    // Left alone it would end the run near 37; the turn puts it back home.
    int frames = 0;
    while (X(0) > 20 && frames++ < 60)
        _world->Frame();
    ASSERT_LT(frames, 60);
    // The turn resets to home and then makes the first step of the next run in the same frame end.
    EXPECT_NEAR(X(0), home[0] + speed[0] / 60, 1e-3f);
}

TEST_F(ParallacsTest, WithoutPlayOnStartItWaitsForStartAnimation) {
    Make(false);
    _world->RunFrames(20);
    EXPECT_FLOAT_EQ(X(2), home[2]);
    Get<Parallacs>("Canvas/Back")->StartAnimation();
    _world->RunFrames(20);
    EXPECT_GT(X(2), home[2]);
}

TEST_F(ParallacsTest, APausedGameFreezesTheBackdrop) {
    Make(true);
    _world->RunFrames(10);
    const float at = X(1);
    Engine::Time::SetTimeScale(0);
    _world->RunFrames(30);
    EXPECT_FLOAT_EQ(X(1), at);
}

TEST_F(ParallacsTest, DestroyingTheBackdropStopsItAndAZeroPeriodIsRefused) {
    Make(true);
    _world->RunFrames(5);
    Engine::Destroy(&Get<Parallacs>("Canvas/Back")->GetGameObject());
    _world->RunFrames(5);  // under the sanitizers: no routine touches the freed layers

    Engine::Log::Capture log;
    Make(false, 0);
    Get<Parallacs>("Canvas/Back")->StartAnimation();
    _world->RunFrames(3);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Warning, "not above 0"));
    EXPECT_FLOAT_EQ(X(0), home[0]);
}
