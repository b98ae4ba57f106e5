/*
 * Checks the tween system from the outside: values and curves, loops, clocks, callbacks, handles,
 * frame order and what happens when a target goes away. A test starts tweens with Value, Move,
 * Scale or RotateLocalEuler, plays frames, then looks at the written value, the handle and the
 * callbacks. ValueTest supplies a float with a getter and setter, on a world that has the tween
 * system installed. The tests that need another frame time, a shorter world life or no tween
 * system build their own World. Frames are a fixed 1/60 s in the fixture, so times such as 0.25 s
 * fall on whole frames.
 */
#include "TweenTestUtil.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/CallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;
using TweenTest::AngleGap;
using TweenTest::FramesIn;

namespace {

// The getter lets a tween read its start from `value`, so a test can choose or change the start by
// writing the field.
struct ValueTest : TweenTest::WorldFixture {
    float value = 0;
    std::function<float()> get = [this] { return value; };
    std::function<void(float)> set = [this](float v) { value = v; };
};

/// A behaviour whose field a tween writes: it must never be written after the behaviour is gone.
struct TweenedGauge : Behaviour {
    ENGINE_BEHAVIOUR(TweenedGauge, Behaviour)
public:
    float fill = 0;
};

/// Starts a tween from OnFrame and notes what it sees before and after the tween update.
struct FramePhaseProbe : Behaviour {
    ENGINE_BEHAVIOUR(FramePhaseProbe, Behaviour)
public:
    float value = 0;
    // One entry per frame in each list, so equal indices belong to the same frame.
    std::vector<float> seenInFrame, seenAfterFrame;
    bool started = false;
    void OnFrame() override {
        seenInFrame.push_back(value);
        // The flag keeps it to one tween, since a second would write the same field. The setter
        // holds `this`, so the tween is bound to the behaviour's life.
        if (!started) {
            started = true;
            Value<float>(0, 1, 1, [this](float v) { value = v; }).SetEase(Ease::Linear).BindTo(*this);
        }
    }
    void OnAfterFrame() override { seenAfterFrame.push_back(value); }
};

}  // namespace

ENGINE_REGISTER(TweenedGauge) {}
ENGINE_REGISTER(FramePhaseProbe) {}

// ------------------------------------------------------------------------------------------- values

TEST_F(ValueTest, FloatValuesFollowTheCurveAtChosenTimes) {
    struct Case {
        Ease ease;
        float at;
        float expected;  // tween 0 -> 10 over 1 s
    };
    // Worked values: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, so 0.625 of 10. OutBack passes its
    // target before settling, so 10.88 at half time is right and must not be clamped to 10.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 2.5f},       {Ease::Linear, 0.75f, 7.5f},
        {Ease::InQuad, 0.5f, 2.5f},        {Ease::OutQuad, 0.5f, 7.5f},
        {Ease::InOutCubic, 0.25f, 0.625f}, {Ease::OutBounce, 0.5f, 7.65625f},
        {Ease::OutBack, 0.5f, 10.876975f},
    };
    for (const Case& c : cases) {
        // The tween takes its start from `value` through the getter, so the last case's result has
        // to be cleared first.
        value = 0;
        Handle h = Value<float>(get, set, 10, 1).SetEase(c.ease);
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f) << Name(c.ease) << " at " << c.at;
        // Most cases stop mid tween. Left alive, the old tween would go on writing `value` during
        // the next case.
        h.Kill();
    }
}

TEST_F(ValueTest, WithoutSetEaseTheDefaultCurveIsUsed) {
    Value<float>(get, set, 10, 1);
    Run(0.25f);
    EXPECT_NEAR(value, 4.375f, 1e-3f);  // ease-out quad: 1 - 0.75^2
    Run(0.25f);
    EXPECT_NEAR(value, 7.5f, 1e-3f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    // A finished tween leaves the system by itself, without a Kill.
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(ValueTest, IntsColoursAndVectorsInterpolate) {
    int count = 0;
    // This overload takes a fixed start value in place of a getter.
    Value<int>(0, 100, 1, [&](int v) { count = v; }).SetEase(Ease::Linear);
    Color tint{1, 1, 1, 1};
    Value<Color>([&] { return tint; }, [&](Color c) { tint = c; }, Color{0, 1, 0, 0}, 1)
        .SetEase(Ease::Linear);
    Vector2 fill{0, 0};
    Value<Vector2>(fill, {2, -4}, 1, [&](Vector2 v) { fill = v; }).SetEase(Ease::Linear);

    _world->RunFrames(20);  // a third of the way
    // 33.33 rounds down here and 66.67 rounds up below, which together rule out truncation.
    EXPECT_EQ(count, 33);
    EXPECT_NEAR(tint.r, 2.0f / 3, 1e-4f);
    EXPECT_NEAR(tint.g, 1, 1e-6f);
    EXPECT_NEAR(tint.a, 2.0f / 3, 1e-4f);
    EXPECT_NEAR(fill.y, -4.0f / 3, 1e-4f);
    _world->RunFrames(20);
    EXPECT_EQ(count, 67);  // 66.67 rounds to the nearest whole number
    _world->RunFrames(20);
    EXPECT_EQ(count, 100);
    // Compared exactly: the last write has to be the target itself, not a sum that comes close to
    // it.
    EXPECT_EQ(tint, (Color{0, 1, 0, 0}));
}

TEST_F(ValueTest, StartValueIsReadWhenTheDelayEnds) {
    value = 1;
    Value<float>(get, set, 11, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_EQ(value, 1);  // untouched during the delay
    value = 6;            // changed by someone else meanwhile
    // 1 s in total: the 0.5 s delay and half of the tween, so 6 + (11 - 6) / 2 = 8.5. Starting
    // from 1 would give 6.
    Run(0.75f);
    EXPECT_NEAR(value, 8.5f, 1e-3f);  // halfway from 6, not from 1
}

TEST_F(ValueTest, DelayRunsOnceBeforeTheFirstLoop) {
    Handle h = Value<float>(get, set, 10, 1).SetDelay(0.5f).SetLoops(2).SetEase(Ease::Linear);
    // The delay counts once and the loop length twice: 0.5 + 2 * 1.
    EXPECT_FLOAT_EQ(h.Duration(), 2.5f);
    Run(1.0f);
    EXPECT_NEAR(value, 5, 1e-3f);
    Run(0.75f);  // 1.75 s: a quarter into the second loop, no second delay
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(value, 10);
    EXPECT_FALSE(h.IsActive());
}

// -------------------------------------------------------------------------------------------- loops

TEST_F(ValueTest, LoopsRestartAndYoyoFiniteAndEndless) {
    struct Case {
        const char* name;
        int loops;
        LoopMode mode;
        float at;
        float expected;  // linear 0 -> 10 over 1 s
        bool activeAfter;
        int completedLoops;  // while still active
    };
    // An odd number of completed loops means a yoyo is on its way back: at 11.25 s, 11 are done
    // and the value is 10 * (1 - 0.25) = 7.5. A finished restart tween stays at 10 and doesn't
    // wrap to 0.
    const Case cases[] = {
        {"restart x2 in 2nd", 2, LoopMode::Restart, 1.25f, 2.5f, true, 1},
        {"restart x2 end", 2, LoopMode::Restart, 2.0f, 10, false, 2},
        {"yoyo x2 on the way back", 2, LoopMode::Yoyo, 1.25f, 7.5f, true, 1},
        {"yoyo x2 ends at start", 2, LoopMode::Yoyo, 2.0f, 0, false, 2},
        {"yoyo x3 ends at end", 3, LoopMode::Yoyo, 3.0f, 10, false, 3},
        {"restart endless", -1, LoopMode::Restart, 10.25f, 2.5f, true, 10},
        {"yoyo endless, odd loop", -1, LoopMode::Yoyo, 11.25f, 7.5f, true, 11},
        {"yoyo endless, even loop", -1, LoopMode::Yoyo, 12.25f, 2.5f, true, 12},
    };
    for (const Case& c : cases) {
        value = 0;
        int completes = 0;
        Handle h =
            Value<float>(get, set, 10, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.mode).OnComplete([&] {
                ++completes;
            });
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 1e-3f) << c.name;
        EXPECT_EQ(h.IsActive(), c.activeAfter) << c.name;
        if (c.activeAfter) {
            EXPECT_EQ(h.CompletedLoops(), c.completedLoops) << c.name;
        }
        // Complete fires once for the whole tween, not per loop, so an endless tween that is still
        // running has fired none.
        EXPECT_EQ(completes, c.activeAfter ? 0 : 1) << c.name;
        // The endless cases would otherwise outlive this pass of the loop, and their callback
        // refers to its local counter.
        h.Kill();
    }
}

TEST_F(ValueTest, YoyoPlaysTheCurveBackwards) {
    Value<float>(get, set, 10, 1).SetLoops(2, LoopMode::Yoyo);  // default ease-out quad
    Run(1.25f);
    // 0.25 s into the way back is 0.75 on the curve: 1 - 0.25^2 = 0.9375. Easing the return as a
    // new forward curve would give 10 * (1 - 0.4375) = 5.625.
    EXPECT_NEAR(value, 9.375f, 1e-3f);  // the way back mirrors the way there: eased(0.75)
}

// --------------------------------------------------------------------------------------------- clocks

TEST_F(ValueTest, RealTimeTweensRunAtTimeScaleZeroWhileScaledOnesFreeze) {
    float real = 0;
    Value<float>(get, set, 10, 1).SetEase(Ease::Linear);
    Value<float>(0, 10, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetClock(Clock::Real);
    Run(0.25f);
    Time::SetTimeScale(0);
    Run(0.5f);
    EXPECT_NEAR(value, 2.5f, 1e-3f);  // frozen
    EXPECT_NEAR(real, 7.5f, 1e-3f);   // went on
    Time::SetTimeScale(0.5f);
    // Half a second at half speed adds 0.25 s to the scaled tween, from 2.5 to 5. The real-time
    // tween reaches its end in this stretch.
    Run(0.5f);
    EXPECT_NEAR(value, 5, 1e-3f);  // half speed
    Time::SetTimeScale(1);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
}

TEST_F(ValueTest, PauseHoldsAndResumeContinues) {
    Handle h = Value<float>(get, set, 10, 1).SetEase(Ease::Linear);
    Run(0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsPaused());
    // As long as the whole tween, so one that ignored the pause would have finished.
    Run(1);
    EXPECT_NEAR(value, 2.5f, 1e-3f);
    EXPECT_TRUE(h.IsActive());
    h.Resume();
    Run(0.25f);
    EXPECT_NEAR(value, 5, 1e-3f);
}

// ------------------------------------------------------------------------------------ kill, callbacks

TEST_F(ValueTest, CallbacksRunEveryFrameThenCompleteThenKill) {
    Engine::Testing::CallRecorder calls;
    Value<float>(get, set, 10, 0.5f)
        .OnUpdate([&] { calls.Record("update"); })
        .OnComplete([&] { calls.Record("complete"); })
        .OnKill([&] { calls.Record("kill"); });
    Run(1);
    // 30 updates, one complete and one kill, although twice the tween's length was played: nothing
    // is called after the end. It is an ASSERT because the indexing below needs at least three
    // entries.
    ASSERT_EQ(calls.Calls().size(), size_t(FramesIn(0.5f)) + 2);
    EXPECT_EQ(calls.Calls()[calls.Calls().size() - 3], "update");
    EXPECT_EQ(calls.Calls()[calls.Calls().size() - 2], "complete");
    EXPECT_EQ(calls.Calls().back(), "kill");
}

TEST_F(ValueTest, KillWithoutCompletingStaysPut) {
    bool completed = false, killed = false;
    Handle h =
        Value<float>(get, set, 10, 1).SetEase(Ease::Linear).OnComplete([&] { completed = true; }).OnKill([&] {
            killed = true;
        });
    Run(0.5f);
    h.Kill();
    // Playing on shows that the killed tween no longer writes; it would have reached 10.
    Run(1);
    EXPECT_NEAR(value, 5, 1e-3f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(ValueTest, KillWithCompletingJumpsToTheEnd) {
    struct Case {
        const char* name;
        int loops;
        LoopMode mode;
        float delay;
        float playFor;
        float expected;
    };
    // The end to jump to follows from the loops: an even yoyo ends at its start, 0. An endless
    // tween has no last loop, so its target, 10, counts as the end, even for a yoyo that was on
    // its way back.
    const Case cases[] = {
        {"halfway", 1, LoopMode::Restart, 0, 0.5f, 10},
        {"still in its delay", 1, LoopMode::Restart, 1, 0.5f, 10},
        {"yoyo x2 ends at the start", 2, LoopMode::Yoyo, 0, 0.5f, 0},
        {"endless yoyo on the way back", -1, LoopMode::Yoyo, 0, 1.5f, 10},
        {"endless restart", -1, LoopMode::Restart, 0, 3.5f, 10},
    };
    for (const Case& c : cases) {
        value = 0;
        Engine::Testing::CallRecorder calls;
        Handle h = Value<float>(get, set, 10, 1)
                       .SetLoops(c.loops, c.mode)
                       .SetDelay(c.delay)
                       .OnUpdate([&] { calls.Record("update"); })
                       .OnComplete([&] { calls.Record("complete"); })
                       .OnKill([&] { calls.Record("kill"); });
        Run(c.playFor);
        // Drops the updates from normal play, so what is left comes from Kill alone: one update
        // for the jump, then complete, then kill.
        calls.Clear();
        h.Kill(true);
        EXPECT_FLOAT_EQ(value, c.expected) << c.name;
        EXPECT_TRUE(calls.Were({"update", "complete", "kill"})) << c.name;
        EXPECT_FALSE(h.IsActive()) << c.name;
    }
}

TEST_F(ValueTest, RestartedCounterContinuesFromItsLastTarget) {
    // A score display: each change kills the running count and counts on from the last target.
    int shown = 0, lastCount = 0;
    Handle counter;
    auto show = [&](int target) {
        // On the first call the handle is still empty, and killing an empty handle does nothing.
        counter.Kill();
        // Counts from the last target, not from the number on display, so a count that was cut
        // short skips ahead.
        const int from = lastCount;
        lastCount = target;
        counter = Value<int>(from, target, 0.5f, [&](int v) { shown = v; });
    };
    show(100);
    Run(0.25f);
    // Half time on the default ease-out quad is 0.75 of the way, about 75, hence the bounds of 50
    // and 100.
    const int midway = shown;
    EXPECT_GT(midway, 50);
    EXPECT_LT(midway, 100);
    show(200);
    EXPECT_EQ(shown, midway);  // the killed count did not jump to 100
    // One frame is 1/30 of the 0.5 s count. The curve is then at 1 - (29/30)^2, about 0.066, which
    // shows as 107.
    _world->Frame();
    EXPECT_GE(shown, 100);  // the new count starts from the last target
    EXPECT_LT(shown, 110);
    Run(0.5f);
    EXPECT_EQ(shown, 200);
}

TEST_F(ValueTest, HandlesStaySafeAfterTheTweenEnded) {
    Handle h = Value<float>(get, set, 10, 0.1f);
    Run(0.5f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(bool(h));
    // Nothing of this may do anything, or crash.
    h.SetLoops(3).SetDelay(1).SetEase(Ease::InBack).OnComplete([&] { value = -1; }).Pause().Resume();
    // Asking an ended tween to complete must not write again or call back. If the callback set
    // above had been taken, `value` would now be -1.
    h.Kill(true);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 10);
    Handle empty;
    empty.Kill(true);
    EXPECT_FALSE(empty.IsActive());
    EXPECT_EQ(empty.Duration(), 0);
}

TEST(TweenFrameRate, FrameTimesThatSumShortStillFinishOnTime) {
    // 25 frames of 0.02f add up to a hair under 0.5 s.
    World world{{.fixedClock = true, .fixedFrameSeconds = 0.02f}};
    Install(world);
    bool done = false;
    // The setter does nothing, as the frame in which the tween completes is what matters here.
    Value<float>(0, 1, 0.5f, [](float) {}).OnComplete([&] { done = true; });
    // 24 frames are 0.48 s, clearly short of the end. The 25th has to finish the tween in spite of
    // the rounding.
    world.RunFrames(24);
    EXPECT_FALSE(done);
    world.Frame();
    EXPECT_TRUE(done);
}

TEST(TweenWithoutWorld, HandlesOutliveTheirWorld) {
    Handle h;
    // Declared outside the inner scope, because the setter refers to it for as long as the world
    // lives.
    float value = 0;
    {
        World world{{.fixedClock = true}};
        Install(world);
        // Endless, so it is still running when the world is destroyed and can't have ended by
        // itself.
        h = Value<float>(0, 1, 1, [&](float v) { value = v; }).SetLoops(-1);
        world.RunFrames(3);
    }
    EXPECT_FALSE(h.IsActive());
    h.Kill(true);
    EXPECT_GT(value, 0);
    // Below 1 after Kill(true): the handle of a vanished world no longer jumps to the end.
    EXPECT_LT(value, 1);
}

TEST(TweenWithoutWorld, NoTweenSystemIsOneErrorAndAnEmptyHandle) {
    World world{{.fixedClock = true}};
    // The capture has to exist before the tween is requested, or it would miss the error.
    Log::Capture log;
    Handle h = Value<float>(0, 1, 1, [](float) {});
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "no tween system"));
    EXPECT_EQ(&Install(world), &Install(world));  // installing twice keeps one system
}

TEST_F(ValueTest, KillAllAndKillBoundTo) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Value<float>(get, set, 10, 1).BindTo(*a);
    // No BindTo here: a tween on a transform is bound to that transform from the start.
    Move(a->GetTransform(), {1, 0, 0}, 1);
    Move(b->GetTransform(), {1, 0, 0}, 1);
    _world->Frame();
    // An object and its transform share one life: both tweens are bound to `a`.
    EXPECT_EQ(tweens.KillBoundTo(*a), 2);
    // Both were removed by the call above, so asking through the transform finds nothing more.
    EXPECT_EQ(tweens.KillBoundTo(a->GetTransform()), 0);
    EXPECT_EQ(tweens.Count(), 1u);
    // Completing on the way out puts `b` at its target after just one frame of a one second move.
    EXPECT_EQ(tweens.KillAll(true), 1);
    EXPECT_EQ(b->GetTransform().Position(), Vector3(1, 0, 0));
    EXPECT_EQ(tweens.Count(), 0u);
}

// ------------------------------------------------------------------------------------- frame order

TEST_F(ValueTest, TweensMoveBetweenFrameAndAfterFrameCallbacks) {
    auto* probe = GameObject::Create("probe")->AddBehaviour<FramePhaseProbe>();
    _world->RunFrames(3);  // the first OnFrame starts the tween
    ASSERT_EQ(probe->seenInFrame.size(), 3u);
    EXPECT_EQ(probe->seenInFrame[0], 0);                         // before the tween existed
    EXPECT_NEAR(probe->seenAfterFrame[0], 1.0f / 60, 1e-5f);     // moved in the frame it was made
    EXPECT_EQ(probe->seenInFrame[1], probe->seenAfterFrame[0]);  // OnFrame sees last frame's value
    EXPECT_NEAR(probe->seenAfterFrame[1], 2.0f / 60, 1e-5f);
}

TEST_F(ValueTest, TweenMadeInATweenCallbackStartsNextFrame) {
    float second = 0;
    Value<float>(get, set, 1, 0.1f).OnComplete([&] {
        Value<float>(0, 1, 1, [&](float v) { second = v; }).SetEase(Ease::Linear);
    });
    // Six frames. The first tween completes in the sixth and its callback makes the second, which
    // must not advance in that same update.
    Run(0.1f);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_EQ(second, 0);
    // The finished tween is gone and the new one is already counted, though it has not written
    // yet.
    EXPECT_EQ(tweens.Count(), 1u);
    _world->Frame();
    EXPECT_NEAR(second, 1.0f / 60, 1e-5f);
}

// ----------------------------------------------------------------------------------- destroyed targets

TEST_F(ValueTest, TweenOfADestroyedObjectIsDroppedWithoutCallbacks) {
    GameObject* box = GameObject::Create("box");
    auto* gauge = box->AddBehaviour<TweenedGauge>();
    int calls = 0;
    // OnKill is counted too: losing the target is a silent drop, not a kill that reports back.
    Handle move = Move(box->GetTransform(), {5, 0, 0}, 1).OnUpdate([&] { ++calls; }).OnKill([&] { ++calls; });
    // Writes into the behaviour: after it is freed this would be a use after free.
    Handle fill = Value<float>([gauge] { return gauge->fill; }, [gauge](float v) { gauge->fill = v; }, 1, 1)
                      .BindTo(*gauge)
                      .OnComplete([&] { ++calls; });
    Run(0.3f);
    EXPECT_GT(gauge->fill, 0);
    // Destruction waits for the end of the frame, so the tweens may still update during the next
    // Frame call.
    Destroy(box);
    _world->Frame();  // destroyed at the end of this frame
    // Forgets the updates made while the box was alive; from here on a single call is a failure.
    calls = 0;
    // Longer than what is left of either tween, so a survivor would have updated and completed by
    // now.
    Run(1);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
    move.Kill(true);  // the handle is still safe
    fill.SetLoops(2);
}

TEST_F(ValueTest, SceneUnloadMidTweenDropsItsTweens) {
    Scene* arena = _world->CreateScene("Arena");
    // Makes the arena the active scene before the monster is created, so that the monster goes
    // down with it.
    _world->SetActiveScene(arena);
    GameObject* monster = GameObject::Create("monster");
    auto* gauge = monster->AddBehaviour<TweenedGauge>();
    int calls = 0;
    // Three ways to depend on the scene: a transform tween that would complete, a value bound to a
    // behaviour, and an endless tween that goes away only if the system drops it.
    RotateLocalEuler(monster->GetTransform(), {-90, 0, 0}, 0.3f).OnComplete([&] { ++calls; });
    Value<float>(0, 1, 2, [gauge](float v) { gauge->fill = v; }).BindTo(*gauge).OnKill([&] { ++calls; });
    Scale(monster->GetTransform(), Vector3(2), 2).SetLoops(-1, LoopMode::Yoyo).OnUpdate([&] { ++calls; });
    Run(0.1f);
    calls = 0;
    _world->UnloadSceneAsync(arena);
    // Outlasts both finite tweens, of 0.3 s and 2 s, so a late complete or kill callback would
    // show up.
    Run(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.Count(), 0u);
}
