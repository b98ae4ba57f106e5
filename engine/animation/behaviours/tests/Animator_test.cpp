// The animator on a small rigid hierarchy (Rig > Arm > Hand > Magazine), with its controller, clips and
// override set written as files: the children follow the clips, cross-fades blend, events call methods,
// disabling freezes and broken files leave the scene running.
#include "engine/animation/behaviours/Animator.h"
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Engine::Animation {
namespace {

/// Records the animation events it is called for.
class EventRecorder : public Behaviour {
    ENGINE_BEHAVIOUR(EventRecorder, Behaviour)
public:
    void FillAmmunition(int rounds) { filled.push_back(rounds); }
    void Click() { ++clicks; }

    std::vector<int> filled;
    int clicks = 0;
};

}  // namespace
}  // namespace Engine::Animation

// Clip events carry a method name as text, so both methods are registered under exactly the names
// the Raise clip fires. The recorder sits on the same object as the animator.
ENGINE_REGISTER(Engine::Animation::EventRecorder) {
    using R = Engine::Animation::EventRecorder;
    t.Method("FillAmmunition", &R::FillAmmunition).Method("Click", &R::Click);
}

namespace Engine::Animation {
namespace {

// Raise lifts the arm from y = 1 to y = 2 over one second, turns the hand 90 degrees about y, slides a
// float from 0 to -1, hides the magazine at 0.5 s and fires two events there. Raise Fast lifts it to 5.
// Idle holds the arm at y = 0.
constexpr const char* RaiseClip = R"({"name": "Raise", "length": 1, "loop": false,
  "bones": [{"bone": "arm", "position": {"keys": [[0, 0, 1, 0], [1, 0, 2, 0]]}},
            {"bone": "hand", "rotation": {"keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}}],
  "floats": [{"path": "Slide", "keys": [[0, 0], [1, -1]]}],
  "flags": [{"path": "Arm/Hand/Magazine", "keys": [[0, true], [0.5, false]]}],
  "events": [{"time": 0.5, "name": "FillAmmunition", "int": 30}, {"time": 0.5, "name": "Click"}]})";
constexpr const char* RaiseFastClip = R"({"name": "Raise Fast", "length": 1, "loop": false,
  "bones": [{"bone": "arm", "position": {"keys": [[0, 0, 1, 0], [1, 0, 5, 0]]}}]})";
constexpr const char* IdleClip = R"({"name": "Idle", "length": 1, "loop": true,
  "bones": [{"bone": "arm", "position": {"keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}}]})";
constexpr const char* ArmsController = R"({"name": "Arms",
  "parameters": [{"name": "Lift", "type": "trigger"}, {"name": "Aim", "type": "float"}],
  "layers": [{"name": "Base", "default": "Raise", "states": [
    {"name": "Raise", "clip": "Raise"},
    {"name": "Idle", "clip": "Idle", "transitions": [
      {"to": "Raise", "conditions": [{"parameter": "Lift", "mode": "trigger"}], "duration": 0}]}]}]})";
// Overrides are keyed by clip name, not by file or state: wherever the controller asks for the
// clip "Raise", "Raise Fast" plays instead.
constexpr const char* FastOverrides = R"({"name": "Fast", "overrides": {"Raise": "Raise Fast"}})";

// Builds one scene object as JSON text. The extra text lands inside the animator's own braces,
// right after the flags list, so it must begin with a comma when it is not empty. Names and paths
// are pasted in unescaped and must hold no quotes or backslashes.
std::string RigObject(const std::string& name, const std::string& controller, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "behaviours": [
      {"type": "Engine::Animation::Animator", "controller": ")" +
           controller + R"(",
       "clips": ["anim/raise.clip.json", "anim/raise_fast.clip.json", "anim/idle.clip.json"],
       "bones": [{"name": "arm", "path": "Arm"}, {"name": "hand", "path": "Arm/Hand"}],
       "floats": [{"path": "Slide", "default": 0}], "flags": ["Arm/Hand/Magazine"])" +
           extra + R"(},
      {"type": "Engine::Animation::EventRecorder"}],
     "children": [{"name": "Arm", "position": [0, 1, 0], "children": [
       {"name": "Hand", "position": [0, 0.5, 0], "children": [{"name": "Magazine"}]}]}]})";
}

class AnimatorTest : public Testing::WorldFixture {
protected:
    // The base set-up runs first because the world and the assets folder used below belong to the
    // fixture. The files are written before a test loads its scene, so the animators find them
    // when they ask.
    void SetUp() override {
        WorldFixture::SetUp();
        AnimatorWorld::Install(*_world);
        _assets.Write("anim/raise.clip.json", RaiseClip);
        _assets.Write("anim/raise_fast.clip.json", RaiseFastClip);
        _assets.Write("anim/idle.clip.json", IdleClip);
        _assets.Write("anim/arms.controller.json", ArmsController);
        _assets.Write("anim/fast.overrides.json", FastOverrides);
    }

    Animator* LoadRig(const std::string& controller = "anim/arms.controller.json",
                      const std::string& extra = "") {
        // The counter gives each load its own scene name, which matters when one test loads
        // several rigs. The helpers below look in the scene loaded last, so they need a successful
        // load first.
        _scene = LoadScene("rig" + std::to_string(_scenes++),
                           "{\"objects\": [" + RigObject("Rig", controller, extra) + "]}");
        return _scene ? Get<Animator>(_scene, "Rig") : nullptr;
    }
    float ArmY() { return Object(_scene, "Rig/Arm")->GetTransform().LocalPosition().y; }
    float HandYaw() { return Object(_scene, "Rig/Arm/Hand")->GetTransform().LocalEulerAngles().y; }

    Scene* _scene = nullptr;
    int _scenes = 0;
};

TEST_F(AnimatorTest, ChildTransformsFloatsAndFlagsFollowTheClip) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    // 99 lies outside the clip's range of 0 to -1, so a binding that is never called fails on the
    // first frame.
    float slide = 99;
    animator->BindFloat("Slide", [&](float v) { slide = v; });
    GameObject* magazine = Object(_scene, "Rig/Arm/Hand/Magazine");
    for (int frame = 0; frame < 70; ++frame) {
        _world->RunFrames(1);
        // The expected pose is worked out from the animator's own time instead of the frame
        // number. At t = 0.25 the arm is at 1.25, the hand at 22.5 degrees, the slide at -0.25 and
        // the magazine still shown. The clip does not loop, so its time may pass 1 while the pose
        // holds the last key; hence the clamp.
        const float t = std::min(animator->NormalizedTime(), 1.0f);
        ASSERT_NEAR(ArmY(), 1 + t, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(HandYaw(), 90 * t, 0.05f) << "frame " << frame;
        ASSERT_NEAR(slide, -t, 1e-4f) << "frame " << frame;
        // The comparison is strict because a flag key counts from its own time on: at exactly 0.5
        // the magazine is already hidden.
        ASSERT_EQ(magazine->ActiveSelf(), t < 0.5f) << "frame " << frame;
    }
    EXPECT_GE(animator->NormalizedTime(), 1.0f) << "70 frames are more than the clip's one second";
    EXPECT_EQ(animator->CurrentStateName(), "Raise");
    // The hand has only a rotation curve, so its position must still be the 0.5 given in the
    // scene.
    EXPECT_NEAR(Object(_scene, "Rig/Arm/Hand")->GetTransform().LocalPosition().y, 0.5f, 1e-5f)
        << "channels no clip drives keep their rest values";
}

TEST_F(AnimatorTest, CrossFadeLandsOnTheBlendedPose) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    animator->Play("Idle");
    // Idle holds the arm at 0, a height Raise never reaches, so the two clips can be told apart in
    // the blend.
    _world->RunFrames(5);
    ASSERT_NEAR(ArmY(), 0, 1e-5f);
    animator->CrossFade("Raise", 0.5f);
    _world->RunFrames(15);  // a quarter of a second: halfway through the fade, a quarter into Raise
    EXPECT_TRUE(animator->IsInTransition());
    // A quarter of a second into a half-second fade gives each side a weight of 0.5. Raise,
    // started with the fade, is at 1.25 by then and Idle is at 0, so the arm should be at 0.625.
    EXPECT_NEAR(ArmY(), 0.5f * 0 + 0.5f * 1.25f, 1e-3f);
    // 45 frames since the fade began are 0.75 s, past its 0.5 s but short of the clip's end, so
    // the arm is driven by Raise alone and still moving.
    _world->RunFrames(30);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->CurrentStateName(), "Raise");
    EXPECT_NEAR(ArmY(), 1 + animator->NormalizedTime(), 1e-4f);
}

TEST_F(AnimatorTest, ParametersByNameOrHashDriveTheControllerAndReadBack) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->GetLayerIndex("Base"), 0);
    EXPECT_EQ(animator->GetLayerIndex("Overlay"), -1);
    animator->Play("Idle");
    _world->RunFrames(2);
    // The trigger is set by hash and reset by name, which shows that both reach the same
    // parameter. GetBool reads a trigger that is waiting.
    animator->SetTrigger(HashName("Lift"));
    EXPECT_TRUE(animator->GetBool("Lift"));
    animator->ResetTrigger("Lift");
    _world->RunFrames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "a reset trigger takes no transition";
    animator->SetTrigger("Lift");
    // One frame is enough because this transition has a duration of 0: the state changes at once,
    // with no fade to wait for.
    _world->RunFrames(1);
    EXPECT_EQ(animator->CurrentStateHash(), HashName("Raise"));
    EXPECT_FALSE(animator->GetBool(HashName("Lift"))) << "the transition consumed the trigger";

    // Damped: one damp time in, part of the way and never past the target.
    for (int frame = 0; frame < 6; ++frame)
        animator->SetFloat("Aim", 1.0f, 0.1f, 1.0f / 60);
    // Six steps of 1/60 s add up to the damp time of 0.1 s. The bounds are wide enough to leave
    // the exact easing curve open, but they rule out both a jump to 1 and a value that hardly
    // moves.
    const float damped = animator->GetFloat(HashName("Aim"));
    EXPECT_GT(damped, 0.3f);
    EXPECT_LT(damped, 0.8f);
    // Without a damp time the value is set at once. 0.25 is exact in binary, so the comparison
    // below needs no tolerance.
    animator->SetFloat(HashName("Aim"), 0.25f);
    EXPECT_EQ(animator->GetFloat("Aim"), 0.25f);
}

TEST_F(AnimatorTest, EventsCallTheObjectsMethodsOnceWithTheirInt) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    auto* recorder = Get<EventRecorder>(_scene, "Rig");
    bool magazineHiddenWhenCalled = false;
    _world->RunUntil(
        [&] {
            // The magazine is sampled in the first check that sees the click, since the pose and
            // the event share the 0.5 s mark.
            if (recorder->clicks == 1 && !magazineHiddenWhenCalled)
                magazineHiddenWhenCalled = !Object(_scene, "Rig/Arm/Hand/Magazine")->ActiveSelf();
            return recorder->clicks > 0;
        },
        60);
    EXPECT_TRUE(magazineHiddenWhenCalled) << "events come after the pose is applied";
    // Two more seconds carry the time well past the end of the clip. It does not loop, so the 0.5
    // s mark is not crossed again and the counts must stay at one.
    _world->RunFrames(120);
    EXPECT_EQ(recorder->filled, std::vector<int>{30});
    EXPECT_EQ(recorder->clicks, 1);

    // Played again, the events fire again.
    animator->Play("Raise");
    // 40 frames are about 0.67 s, enough to cross the event at 0.5 s once after the restart.
    _world->RunFrames(40);
    EXPECT_EQ(recorder->filled, (std::vector<int>{30, 30}));
}

TEST_F(AnimatorTest, AnEventNamingNoMethodIsReportedOnce) {
    // The file must be replaced before the rig is loaded: the animation system remembers a clip by
    // its path, so a later change would go unread.
    _assets.Write("anim/raise.clip.json", R"({"name": "Raise", "length": 0.5, "loop": true,
      "events": [{"time": 0.25, "name": "NoSuchMethod"}]})");
    ASSERT_NE(LoadRig(), nullptr);
    // Capturing starts after the load, so only warnings from the running frames are counted. The
    // event comes up in each of the four loops, yet one warning is expected.
    Log::Capture log;
    _world->RunFrames(120);  // four loops
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "NoSuchMethod"));
}

TEST_F(AnimatorTest, DisabledAnimatorLeavesThePoseAsItIs) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    // 15 frames put the arm near 1.25, clear of its start at 1 but before the events at 0.5 s. The
    // 30 disabled frames would carry a running animator to 0.75 s and past those events, so a
    // freeze that leaked would show in the recorder too.
    _world->RunFrames(15);
    const float frozenY = ArmY();
    const float frozenTime = animator->NormalizedTime();
    ASSERT_GT(frozenY, 1.1f);
    animator->SetEnabled(false);
    _world->RunFrames(30);
    EXPECT_EQ(ArmY(), frozenY);
    EXPECT_EQ(animator->NormalizedTime(), frozenTime);
    EXPECT_TRUE(Get<EventRecorder>(_scene, "Rig")->filled.empty()) << "no events while disabled";
    animator->SetEnabled(true);
    // Ten more frames end near 0.42 s, where Raise is still lifting the arm, so any progress shows
    // as a greater height.
    _world->RunFrames(10);
    EXPECT_GT(ArmY(), frozenY) << "enabled again, it carries on";
}

TEST_F(AnimatorTest, OverrideSetSwapsTheClipAndClearingItRestoresIt) {
    Animator* animator = LoadRig();
    ASSERT_NE(animator, nullptr);
    struct Case {
        const char* overrides;
        float top;  // the arm's height at the clip's end
    };
    // The order matters: the second case runs on the animator that already played the first, so it
    // reaches 2 only if the replacement has been lifted again.
    const Case cases[] = {{"anim/fast.overrides.json", 5}, {"", 2}};
    for (const Case& c : cases) {
        animator->SetOverrides(c.overrides);
        animator->Play("Raise");
        // 90 frames are 1.5 s, half a second past the end of either clip, so the arm rests on the
        // last key: 5 for Raise Fast, 2 for Raise.
        _world->RunFrames(90);
        EXPECT_NEAR(ArmY(), c.top, 1e-4f) << "overrides \"" << c.overrides << "\"";
    }
}

TEST_F(AnimatorTest, BrokenControllerLogsOneErrorAndTheSceneRuns) {
    _assets.Write("anim/broken.controller.json", R"({"name": "Broken", "layers": [)");
    // Capturing starts before the scene loads, so an error logged during loading is counted as
    // well as one from the frames that follow.
    Log::Capture log;
    _scene = LoadScene("rigs", "{\"objects\": [" + RigObject("Broken", "anim/broken.controller.json") + ", " +
                                   RigObject("AlsoBroken", "anim/broken.controller.json") + ", " +
                                   RigObject("Working", "anim/arms.controller.json") + "]}");
    ASSERT_NE(_scene, nullptr);
    auto* broken = Get<Animator>(_scene, "Broken");
    _world->RunFrames(30);
    // The second animator gets the null remembered for the path, so the loader runs once and
    // writes one line.
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "the file is read once for both animators";
    EXPECT_TRUE(log.Contains(Log::Level::Error, "anim/broken.controller.json"));
    EXPECT_EQ(broken->Instance(), nullptr);
    // With no instance behind it, the animator must take these calls without effect and report an
    // empty state name, so game code need not check for a broken controller first.
    broken->SetTrigger("Lift");
    broken->CrossFade("Idle", 0.2f);
    EXPECT_EQ(broken->CurrentStateName(), "");
    EXPECT_EQ(Object(_scene, "Broken/Arm")->GetTransform().LocalPosition().y, 1.0f) << "left where it was";
    // Half a second of Raise puts the working arm near 1.5, so 1.3 leaves room without accepting
    // an arm that stayed at 1.
    EXPECT_GT(Object(_scene, "Working/Arm")->GetTransform().LocalPosition().y, 1.3f)
        << "others still animate";
}

TEST_F(AnimatorTest, UnseenAnimatorSkipsItsPoseOnlyWhenCullingIsAsked) {
    struct Case {
        bool cull;
        bool posed;
    };
    // Each case loads a fresh rig, so time, pose and click count start over.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        Animator* animator = LoadRig("anim/arms.controller.json",
                                     std::string(", \"cullWhenUnseen\": ") + (c.cull ? "true" : "false"));
        ASSERT_NE(animator, nullptr);
        // One visible frame gives a posed height of about 1.02 to compare with.
        _world->RunFrames(1);
        const float seenY = ArmY();
        animator->SetVisible(false);
        _world->RunFrames(40);
        EXPECT_GT(animator->NormalizedTime(), 0.6f) << "time goes on, cull " << c.cull;
        EXPECT_EQ(Get<EventRecorder>(_scene, "Rig")->clicks, 1) << "events still fire, cull " << c.cull;
        // After 41 frames the clip is near 0.68, so a posed arm stands about 0.67 above the seen
        // height and a culled one has not moved. The margin of 0.5 separates the two.
        EXPECT_EQ(ArmY() > seenY + 0.5f, c.posed) << "cull " << c.cull;
        animator->SetVisible(true);
        // A single visible frame must bring the arm to the current time, near 1.7, and not resume
        // from the height where posing stopped.
        _world->RunFrames(1);
        EXPECT_NEAR(ArmY(), 1 + animator->NormalizedTime(), 1e-4f) << "seen again, posed again";
    }
}

}  // namespace
}  // namespace Engine::Animation
