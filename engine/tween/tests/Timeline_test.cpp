/*
 * Builds timelines, steps a world at 60 frames a second and checks what the children and callbacks
 * did and when. Ramp gives a child whose value equals its progress, so expected values can be read
 * off the clock, and Note records the frame of each call, so the tests can tell late, missing and
 * repeated calls apart. Together they cover placement, looping in both modes, nesting, killing,
 * destroyed targets, refused edits and clocks.
 */
#include "TweenTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Tween;
using TweenTest::FramesIn;

namespace {

// The helpers' lambdas capture this, so they write into the running test's own maps and lists.
struct TimelineTest : TweenTest::WorldFixture {
    std::map<std::string, float> values;
    std::vector<std::pair<std::string, long long>> events;  // what happened, in which frame

    /// A linear 0 -> 1 tween of values[name].
    Handle Ramp(const std::string& name, float duration) {
        // Set at once, so a child whose turn has not come reads as 0.
        values[name] = 0;
        return Value<float>(0, 1, duration, [this, name](float v) { values[name] = v; })
            .SetEase(Ease::Linear);
    }
    std::function<void()> Note(std::string what) {
        // The frame is read when the callback runs, not when it is made.
        return [this, what] { events.emplace_back(what, Time::FrameCount()); };
    }
    std::vector<long long> FramesOf(const std::string& what) const {
        std::vector<long long> frames;
        for (const auto& [w, f] : events)
            if (w == what) frames.push_back(f);
        return frames;
    }
};

}  // namespace

TEST_F(TimelineTest, AppendJoinInsertIntervalAndCallbacksLandWhereExpected) {
    Timeline s = Sequence();
    s.Append(Ramp("a", 1))           // 0 .. 1
        .Join(Ramp("b", 0.5f))       // 0 .. 0.5, with a
        .AppendInterval(0.5f)        // 1 .. 1.5
        .AppendCallback(Note("c1"))  // 1.5
        .Append(Ramp("c", 1))        // 1.5 .. 2.5
        .Insert(0.25f, Ramp("d", 0.5f))
        .InsertCallback(2, Note("c2"))
        .OnComplete(Note("done"));
    // The end is the furthest reach, not a sum: c ends at 2.5, while d ends at 0.75 and c2 sits at
    // 2, so neither extends it.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    Run(0.5f);
    EXPECT_NEAR(values["a"], 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(values["b"], 1);
    // d started at 0.25 and lasts 0.5, so at 0.5 it is half way.
    EXPECT_NEAR(values["d"], 0.5f, 1e-3f);
    EXPECT_EQ(values["c"], 0);
    Run(1.5f);
    EXPECT_FLOAT_EQ(values["a"], 1);
    EXPECT_FLOAT_EQ(values["d"], 1);
    // The head is at 2 and c began at 1.5.
    EXPECT_NEAR(values["c"], 0.5f, 1e-3f);
    Run(1);
    EXPECT_FLOAT_EQ(values["c"], 1);
    // Comparing whole lists also proves that each call came once: frames 90, 120 and 150.
    EXPECT_EQ(FramesOf("c1"), std::vector<long long>{FramesIn(1.5f)});
    EXPECT_EQ(FramesOf("c2"), std::vector<long long>{FramesIn(2)});
    EXPECT_EQ(FramesOf("done"), std::vector<long long>{FramesIn(2.5f)});
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TimelineTest, AppendedTweenReadsItsStartWhenItsTurnComes) {
    GameObject* o = GameObject::Create("o");
    Transform& t = o->GetTransform();
    // The returned timeline is not kept; it plays on without a handle.
    Sequence()
        .Append(Move(t, {1, 0, 0}, 1).SetEase(Ease::Linear))
        .Append(Move(t, {1, 1, 0}, 1).SetEase(Ease::Linear));
    Run(1.5f);
    // Had the second move read its start while being built, x would be half way from 0 to 1 here,
    // at 0.5.
    EXPECT_NEAR(t.Position().x, 1, 1e-3f);  // the second move started where the first ended
    EXPECT_NEAR(t.Position().y, 0.5f, 1e-3f);
}

TEST_F(TimelineTest, ParallelTweensFromTimeZero) {
    Timeline s = Sequence().Insert(0, Ramp("ambient", 2)).Insert(0, Ramp("light", 1));
    // Both start at 0, so the longer one decides: 2, not 3.
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    Run(0.5f);
    EXPECT_NEAR(values["ambient"], 0.25f, 1e-3f);
    EXPECT_NEAR(values["light"], 0.5f, 1e-3f);
}

TEST_F(TimelineTest, EndlessBlinkRunsItsCallbacksOncePerLoop) {
    Timeline blink = Sequence();
    blink.AppendCallback(Note("show"))
        .AppendInterval(0.5f)
        .AppendCallback(Note("hide"))
        .AppendInterval(0.5f)
        .SetLoops(-1);
    Run(3.25f);
    // The callback at time 0 runs in the first frame stepped, because that step includes its own
    // starting point. Later loops begin at 60, 120 and 180, and frame 195 ends the run.
    EXPECT_EQ(FramesOf("show"), (std::vector<long long>{1, 60, 120, 180}));
    EXPECT_EQ(FramesOf("hide"), (std::vector<long long>{30, 90, 150}));
    blink.Kill();
    Run(1);
    EXPECT_EQ(FramesOf("show").size(), 4u);
}

TEST_F(TimelineTest, RestartLoopsPutChildrenBackToTheirStart) {
    GameObject* o = GameObject::Create("o");
    Transform& t = o->GetTransform();
    Sequence()
        .Append(Move(t, {1, 0, 0}, 1).SetEase(Ease::Linear))
        .Append(Move(t, {1, 1, 0}, 1).SetEase(Ease::Linear))
        .SetLoops(2);
    Run(2);  // the frame that enters the second loop shows its start, not the second move's start
    // The children are reset latest first, so the first move's start at the origin is applied
    // last. In list order x would be left at 1.
    EXPECT_NEAR(t.Position().x, 0, 1e-3f);
    EXPECT_NEAR(t.Position().y, 0, 1e-3f);
    Run(0.25f);
    EXPECT_NEAR(t.Position().x, 0.25f, 1e-3f);  // second loop, first move again, from the start
    EXPECT_NEAR(t.Position().y, 0, 1e-3f);
    // 4 seconds in total, the end of the second loop.
    Run(1.75f);
    EXPECT_NEAR(t.Position().y, 1, 1e-3f);
}

TEST_F(TimelineTest, YoyoTimelinePlaysBackwardsAndTurnsOnce) {
    Timeline s = Sequence();
    s.Append(Ramp("a", 1)).InsertCallback(0.25f, Note("quarter")).AppendCallback(Note("end"));
    s.SetLoops(2, LoopMode::Yoyo);
    Run(1.25f);
    // A quarter second after the turn the head is back at 0.75.
    EXPECT_NEAR(values["a"], 0.75f, 1e-3f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(values["a"], 0);
    // The way back starts at 1 without counting that point again, so a callback exactly there is
    // not repeated.
    EXPECT_EQ(FramesOf("end"), std::vector<long long>{60});             // the turning point happens once
    // 0.25 s is frame 15; on the way back the head passes 0.25 at 1.75 s, frame 105.
    EXPECT_EQ(FramesOf("quarter"), (std::vector<long long>{15, 105}));  // passed on the way there and back
}

TEST_F(TimelineTest, DelayedColourLoopIsKilledWithoutCompleting) {
    Color image{1, 1, 1, 1};
    Timeline highlight = Sequence();
    highlight
        .Append(Value<Color>([&] { return image; }, [&](Color c) { image = c; }, Color{0, 1, 0, 1}, 0.2f)
                    .SetDelay(0.2f)
                    .SetEase(Ease::Linear))
        .SetLoops(-1, LoopMode::Yoyo);
    Run(0.1f);
    EXPECT_EQ(image, (Color{1, 1, 1, 1}));  // the delay inside
    Run(0.2f);
    // At 0.3 s the colour is 0.1 into its 0.2 s, half way from red 1 to 0.
    EXPECT_NEAR(image.r, 0.5f, 1e-3f);
    Run(0.15f);  // 0.45 s: on the way back, play head at 0.35
    // Head 0.35 is 0.15 into the change, three quarters done, so 0.25 of the red is left.
    EXPECT_NEAR(image.r, 0.25f, 1e-3f);
    Run(0.25f);  // 0.7 s: back in the inner delay, so at the start colour
    EXPECT_NEAR(image.r, 1.0f, 1e-3f);
    Run(0.45f);  // 1.15 s: third loop, forwards again, play head at 0.35
    EXPECT_NEAR(image.r, 0.25f, 1e-3f);
    Run(0.05f);
    const Color stoppedAt = image;
    highlight.Kill();
    Run(1);
    EXPECT_EQ(image, stoppedAt);
}

TEST_F(TimelineTest, KillWithCompletingRunsWhatIsLeftInOrder) {
    Timeline s = Sequence();
    s.Append(Ramp("a", 1))
        .AppendCallback(Note("one"))
        .Append(Ramp("b", 1))
        .AppendCallback(Note("two"))
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"));
    Run(0.5f);
    // Completing plays the rest out: a goes on from 0.5, and b, which had not started, still
    // reaches its end. The callbacks left over run in time order before complete, and kill comes
    // last.
    s.Kill(true);
    EXPECT_FLOAT_EQ(values["a"], 1);
    EXPECT_FLOAT_EQ(values["b"], 1);
    std::vector<std::string> order;
    for (const auto& [what, frame] : events)
        order.push_back(what);
    EXPECT_EQ(order, (std::vector<std::string>{"one", "two", "complete", "kill"}));

    events.clear();
    Timeline t = Sequence();
    t.Append(Ramp("c", 1)).AppendCallback(Note("never")).OnComplete(Note("never"));
    Run(0.5f);
    // A plain kill leaves the value where it stood and runs neither the remaining callback nor the
    // completion.
    t.Kill();
    Run(1);
    EXPECT_NEAR(values["c"], 0.5f, 1e-3f);
    EXPECT_TRUE(events.empty());
}

TEST_F(TimelineTest, NestedTimelinesRunTheirCallbacksEveryOuterLoop) {
    Timeline inner = Sequence();
    inner.AppendCallback(Note("inner start")).Append(Ramp("a", 0.5f)).AppendCallback(Note("inner end"));
    Timeline outer = Sequence();
    outer.AppendInterval(0.5f).Append(inner).SetLoops(2);
    // Two outer loops of 0.5 waiting plus 0.5 for the inner timeline.
    EXPECT_FLOAT_EQ(outer.Duration(), 2);
    Run(0.75f);
    // Outer time 0.75 is 0.25 inside the inner timeline, half of its ramp.
    EXPECT_NEAR(values["a"], 0.5f, 1e-3f);
    Run(1.25f);
    EXPECT_EQ(FramesOf("inner start"), (std::vector<long long>{30, 90}));
    // The inner end coincides with the end of the outer loop, at 1 s and 2 s, and has to run
    // before the next loop resets the children.
    EXPECT_EQ(FramesOf("inner end"), (std::vector<long long>{60, 120}));
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(TimelineTest, BoundTimelineOfADestroyedObjectNeverCallsBack) {
    // A death animation: fall over, wait, then hand the body back. The body is destroyed meanwhile.
    GameObject* body = GameObject::Create("body");
    int released = 0;
    // The callback is due at 2.5 s. The body is destroyed at 1 s and the run goes on to 4 s, so a
    // call that survived would be counted.
    Timeline death = Sequence();
    death.Append(RotateEuler(body->GetTransform(), {-89, 0, 0}, 0.5f))
        .AppendInterval(2)
        .AppendCallback([&] { ++released; })
        .OnKill([&] { ++released; })
        .BindTo(*body);
    Run(1);
    Destroy(body);
    Run(3);
    // Zero covers both lambdas: losing the bound object also skips OnKill.
    EXPECT_EQ(released, 0);
    EXPECT_FALSE(death.IsActive());
    EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TimelineTest, ChildWithADestroyedTargetDropsOutAndTheRestGoesOn) {
    GameObject* label = GameObject::Create("label");
    Timeline fly = Sequence();
    // The lost move is as long as the ramp, so done would be missing if the timeline waited for
    // it.
    fly.Append(MoveLocal(label->GetTransform(), {0, 2, 0}, 2))
        .Join(Ramp("alpha", 2))
        .OnComplete(Note("done"));
    Run(0.5f);
    Destroy(label);
    Run(2);
    EXPECT_FLOAT_EQ(values["alpha"], 1);
    EXPECT_EQ(FramesOf("done").size(), 1u);
}

TEST_F(TimelineTest, BuildingMistakesAreWarningsAndChangeNothing) {
    Log::Capture log;
    Handle playing = Ramp("playing", 1);
    // One frame is enough to count as started, which is why the timeline below refuses it.
    _world->Frame();
    Handle fresh = Ramp("fresh", 1);
    Handle endless = Ramp("endless", 1).SetLoops(-1);

    Timeline s = Sequence();
    s.Append(playing);  // already playing on its own
    s.Append(fresh);
    Timeline other = Sequence();
    other.Append(fresh);  // already on a timeline
    s.Append(endless);    // plays once inside
    fresh.SetLoops(3);    // timing is fixed once placed
    s.Insert(-1, Ramp("negative", 1));
    // fresh and endless take one second each; the refused tweens add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    // One warning each for the playing tween, the second placement, the endless loops, the late
    // SetLoops and the negative time. endless is the only one of these still accepted, cut to a
    // single loop.
    EXPECT_EQ(log.Count(Log::Level::Warning), 5u);

    _world->Frame();
    s.AppendInterval(5);  // already started
    EXPECT_FLOAT_EQ(s.Duration(), 2);
    EXPECT_EQ(log.Count(Log::Level::Warning), 6u);
    Run(2);
    EXPECT_FLOAT_EQ(values["endless"], 1);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FLOAT_EQ(values["playing"], 1);  // refused by the timeline, it played on by itself
}

TEST_F(TimelineTest, DelayedCallRunsOnceOnScaledTime) {
    After(0.15f, Note("flash off"));
    Handle repeat = After(0.5f, Note("tick")).SetLoops(3);
    Handle cancelled = After(0.2f, Note("never"));
    cancelled.Kill();
    Run(0.1f);
    Time::SetTimeScale(0);
    Run(1);
    EXPECT_TRUE(FramesOf("flash off").empty());  // frozen with the game
    Time::SetTimeScale(1);
    Run(2);
    // 0.1 s ran before the freeze and 0.05 s was left after it, with one second of standing still
    // between: 1.15 s of frames.
    EXPECT_EQ(FramesOf("flash off"), std::vector<long long>{FramesIn(1.15f)});
    // 2.1 s of scaled time pass, more than the 1.5 s that three loops need.
    EXPECT_EQ(FramesOf("tick").size(), 3u);
    EXPECT_TRUE(FramesOf("never").empty());
    EXPECT_FALSE(repeat.IsActive());
}

TEST_F(TimelineTest, CallbacksMayKillTheirOwnTimelineAndOthers) {
    Handle victim;
    Timeline s = Sequence();
    // The kill happens while Play is walking the entries. Play checks that the timeline is alive
    // after each one, so the next callback at the same time is not reached.
    s.AppendCallback([&] {
         Note("first")();
         s.Kill();
         victim.Kill();
     })
        .AppendCallback(Note("second"))  // same time, after the kill: must not run
        .Append(Ramp("after", 1))
        .OnKill(Note("killed"));
    victim = Ramp("victim", 1);  // updated after the timeline in the same frame
    Run(0.5f);
    EXPECT_EQ(FramesOf("first").size(), 1u);
    EXPECT_TRUE(FramesOf("second").empty());
    EXPECT_EQ(FramesOf("killed").size(), 1u);
    EXPECT_EQ(values["after"], 0);
    EXPECT_EQ(values["victim"], 0);  // killed before its first step
    EXPECT_EQ(tweens.Count(), 0u);

    // A blink that replays itself from its own last callback: the old one ends, the new one runs.
    int starts = 0;
    std::function<void()> replay;
    Timeline blink;
    // Captures itself and blink by reference, so each timeline's last callback can end the one it
    // belongs to and put a new one in its place.
    replay = [&] {
        blink.Kill();
        ++starts;
        blink = Sequence();
        blink.AppendInterval(0.25f).AppendCallback([&] { replay(); });
    };
    replay();
    Run(1.1f);
    // One start by hand and four by callbacks, at about 0.25, 0.5, 0.75 and 1 s.
    EXPECT_EQ(starts, 5);
    // Only the newest is left; the timelines it replaced are gone.
    EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TimelineTest, TimelineClockAndPauseRuleItsChildren) {
    Timeline s = Sequence();
    // The clock is set on the timeline alone, and the ramp inside follows it.
    s.Append(Ramp("a", 1)).AppendCallback(Note("end")).SetClock(Clock::Real);
    Time::SetTimeScale(0);
    Run(0.5f);
    EXPECT_NEAR(values["a"], 0.5f, 1e-3f);  // real time runs while the game is paused
    s.Pause();
    Run(1);
    EXPECT_NEAR(values["a"], 0.5f, 1e-3f);
    EXPECT_TRUE(FramesOf("end").empty());
    // The paused second does not count: 0.5 s before it and 0.5 s after it complete the ramp.
    s.Resume();
    Run(0.5f);
    EXPECT_FLOAT_EQ(values["a"], 1);
    EXPECT_EQ(FramesOf("end").size(), 1u);
    // The scale was changed through a static call, not on the timeline, so it is put back here.
    Time::SetTimeScale(1);
}
