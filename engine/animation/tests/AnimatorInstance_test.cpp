/*
 * Checks an animator's state changes, blending and events by stepping it through time and
 * comparing the results with values worked out in the tests. The helpers turn JSON text into a
 * controller and build clips that hold a bone still, so the root's x tells which clip is showing
 * and how far a blend has gone. A test sets parameters first, then calls Update, then reads
 * events, state and pose, because a parameter change takes part in the graph at the next Update.
 * Events are collected after each Update, since the list holds those of the latest one. The
 * closing tests cover a recorded run reduced to one hash, time kept without pose evaluation, and
 * the name hash.
 */
#include "engine/animation/AnimatorInstance.h"
#include "engine/animation/AnimationAssets.h"
#include "engine/animation/tests/TestRig.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Engine;
using namespace Engine::Animation;

namespace {

// One second is 20 updates and a 0.2 s fade is 4, so the expected update numbers in the tests
// follow from this value and must be reworked if it changes.
constexpr float Dt = 0.05f;

/// A clip holding `bone` at x = `x` for `length` seconds.
Clip Hold(std::string name, float x, float length, bool loop, std::string bone = "root") {
    // Start and end x are equal, so the sampled position does not depend on the time within the
    // clip. A change in the root's x then comes from a change of state or blend weight alone.
    return Animation::Testing::SlideClip(std::move(name), std::move(bone), x, x, length, loop);
}

std::shared_ptr<const Clip> Share(Clip c) {
    return std::make_shared<const Clip>(std::move(c));
}

ClipLibrary Library(std::vector<Clip> clips) {
    ClipLibrary library;
    for (Clip& c : clips) {
        // The name is copied before the clip is moved from. Using c.name as the key in the
        // assignment itself would read it after the move, as the right side is evaluated first. If
        // two clips share a name, the later one replaces the earlier.
        const std::string name = c.name;
        library[name] = Share(std::move(c));
    }
    return library;
}

std::shared_ptr<const Controller> ControllerFrom(const std::string& text) {
    std::string error;
    std::optional<Controller> c = ReadControllerText(text, "test.controller.json", &error);
    // EXPECT rather than ASSERT, because ASSERT macros can only be used in functions returning
    // void. After a failed read the test goes on with an empty controller instead of dereferencing
    // an empty optional, and the parser's message is printed with the failure.
    EXPECT_TRUE(c) << error;
    return std::make_shared<const Controller>(c ? std::move(*c) : Controller{});
}

std::shared_ptr<const Skeleton> SmallSkeleton() {
    return std::make_shared<const Skeleton>(Animation::Testing::SmallSkeleton());
}

float RootX(const AnimatorInstance& a) {
    // Bone 0 of the small skeleton is the root; the layer test below also relies on 1 being the
    // spine and 2 the left arm.
    return a.GetPose().bones[0].position.x;
}

int Count(const std::vector<std::string>& names, const std::string& name) {
    int n = 0;
    for (const std::string& s : names)
        n += s == name;
    return n;
}

// Idle (x = 1, loops) cross-fades in 0.2 s to Attack (x = 3, 1 s, "Hit" at 0.5) on a trigger; Attack returns
// to Idle at its end with another 0.2 s fade.
const char* AttackController = R"({
  "name": "attacker",
  "parameters": [ { "name": "Attack", "type": "trigger" } ],
  "layers": [ { "name": "Base", "default": "Idle", "states": [
    { "name": "Idle", "clip": "Idle",
      "transitions": [ { "to": "Attack", "conditions": [ { "parameter": "Attack", "mode": "trigger" } ],
                         "duration": 0.2 } ] },
    { "name": "Attack", "clip": "Attack",
      "transitions": [ { "to": "Idle", "exitTime": 1, "duration": 0.2 } ] } ] } ] })";

ClipLibrary AttackClips() {
    Clip attack = Hold("Attack", 3, 1, false);
    // The fields are the time in seconds, the name, the integer argument and whether that argument
    // is present. The first test reads the last two back through intArg and hasInt.
    attack.events = {{0.5f, "Hit", 2, true}};
    return Library({Hold("Idle", 1, 1, true), std::move(attack)});
}

}  // namespace

// Follows one attack from trigger to return. The update that takes a transition shows weight 0 and
// the next adds 0.05 / 0.2 = 0.25, so update 4 shows 1 + 0.25 × (3 − 1) = 1.5. The current state
// stays the source until the fade is complete, which is why update 6 still reports Idle.
TEST(AnimatorInstance, CrossFadeAndEventLandOnTheExpectedPosesAndFireOnce) {
    AnimatorInstance a(ControllerFrom(AttackController), SmallSkeleton(), AttackClips());
    struct Step {
        int update;  // 1-based count of updates of Dt
        float x;
        const char* state;
        bool fading;
    };
    // The trigger is set before update 3: the fade starts there (weight 0), reaches Attack at update 7,
    // Attack ends one second after update 3 (update 23) and fades back over four more updates.
    const Step steps[] = {{1, 1, "Idle", false},    {3, 1, "Idle", true},    {4, 1.5f, "Idle", true},
                          {5, 2, "Idle", true},     {6, 2.5f, "Idle", true}, {7, 3, "Attack", false},
                          {22, 3, "Attack", false}, {23, 3, "Attack", true}, {25, 2, "Attack", true},
                          {27, 1, "Idle", false},   {40, 1, "Idle", false}};
    std::vector<std::string> fired;
    int hitUpdate = 0;
    // Index of the next row to check. Rows must be in rising order of update: one out of order
    // would never match and would block those after it.
    size_t next = 0;
    for (int update = 1; update <= 40; ++update) {
        if (update == 3) a.SetTrigger("Attack");
        a.Update(Dt);
        // Reading the events inside the loop ties them to their update. The final comparison with
        // a single "Hit" also fails if an event is reported again by a later Update.
        for (const FiredEvent& e : a.Events()) {
            fired.push_back(e.name);
            hitUpdate = update;
            EXPECT_EQ(e.intArg, 2);
            EXPECT_TRUE(e.hasInt);
            EXPECT_EQ(e.stateHash, HashName("Attack"));
        }
        // The bound is tested first, because updates 28 to 39 wait on the last row and the loop
        // must not read past the table once that row is used.
        if (next < std::size(steps) && steps[next].update == update) {
            const Step& s = steps[next++];
            EXPECT_NEAR(RootX(a), s.x, 1e-4f) << "update " << update;
            EXPECT_EQ(a.CurrentStateName(0), s.state) << "update " << update;
            EXPECT_EQ(a.IsInTransition(0), s.fading) << "update " << update;
        }
    }
    // Shows that each row was reached; without it a skipped row would pass unnoticed.
    EXPECT_EQ(next, std::size(steps));
    EXPECT_EQ(fired, std::vector<std::string>{"Hit"});
    EXPECT_EQ(hitUpdate, 13);  // half a second of Attack after update 3
}

TEST(AnimatorInstance, TriggersAreConsumedByTheTransitionThatTakesThem) {
    AnimatorInstance a(ControllerFrom(AttackController), SmallSkeleton(), AttackClips());
    a.SetTrigger("Attack");
    // For a trigger, GetBool tells whether it is set and still waiting to be taken.
    EXPECT_TRUE(a.GetBool("Attack"));
    a.Update(Dt);
    EXPECT_FALSE(a.GetBool("Attack")) << "consumed";
    int attacks = 0;
    // Eighty updates leave room for a second attack, as one round takes about 1.2 s with its fade
    // back. A trigger left set would therefore show up as more than one "Hit".
    for (int i = 0; i < 80; ++i) {  // four seconds: one attack, then idle for good
        a.Update(Dt);
        for (const FiredEvent& e : a.Events())
            attacks += e.name == "Hit";
    }
    EXPECT_EQ(attacks, 1);
    EXPECT_EQ(a.CurrentStateName(0), "Idle");
    // A trigger reset before any update is never taken.
    a.SetTrigger(HashName("Attack"));
    // Set and reset both happen between two updates, so the graph never sees the trigger. The hash
    // overloads reach the same parameter as the name overloads used above.
    a.ResetTrigger(HashName("Attack"));
    a.Update(Dt);
    EXPECT_FALSE(a.IsInTransition(0));
}

TEST(AnimatorInstance, BlendTreeOnHorizontalAndVerticalGivesTheWeightedPose) {
    // Nine locomotion clips, each holding the root at its own spot: the blended root is Σ weight × spot.
    const char* text = R"({
      "name": "legs",
      "parameters": [ { "name": "Horizontal", "type": "float" }, { "name": "Vertical", "type": "float" } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Locomotion", "tree": {
        "type": "freeformDirectional2d", "parameter": "Horizontal", "parameterY": "Vertical", "children": [
          { "clip": "C", "position": [0, 0] }, { "clip": "F", "position": [0, 1] }, { "clip": "B", "position": [0, -1] },
          { "clip": "R", "position": [1, 0] }, { "clip": "L", "position": [-1, 0] },
          { "clip": "FR", "position": [0.7071068, 0.7071068] }, { "clip": "FL", "position": [-0.7071068, 0.7071068] },
          { "clip": "BR", "position": [0.7071068, -0.7071068] }, { "clip": "BL", "position": [-0.7071068, -0.7071068] }
        ] } } ] } ] })";
    const std::pair<const char*, Vector2> spots[] = {{"C", {0, 0}},
                                                     {"F", {0, 1}},
                                                     {"B", {0, -1}},
                                                     {"R", {1, 0}},
                                                     {"L", {-1, 0}},
                                                     {"FR", {.7071068f, .7071068f}},
                                                     {"FL", {-.7071068f, .7071068f}},
                                                     {"BR", {.7071068f, -.7071068f}},
                                                     {"BL", {-.7071068f, -.7071068f}}};
    std::vector<Clip> clips;
    for (const auto& [name, spot] : spots) {
        Clip c = Hold(name, 0, 1, true);
        // Hold only places the bone along x, so both keys are replaced to reach a spot on the
        // ground plane, with the spot's y going into z. Two values are needed because the curve
        // keeps its two key times.
        c.bones[0].position.values = {{spot.x, 0, spot.y}, {spot.x, 0, spot.y}};
        clips.push_back(std::move(c));
    }
    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(), Library(std::move(clips)));
    struct Case {
        float horizontal, vertical;
        Vector3 root;
    };
    // Inside the ring the weights interpolate: (0.25, 0) gives 0.75 × C + 0.25 × R, so x = 0.25.
    // Outside it the pose does not extrapolate: (1, 1) gives the FR spot and (0, -3) gives the B
    // spot at z = -1.
    const Case cases[] = {
        {0, 0, {0, 0, 0}},   {0, 1, {0, 0, 1}},         {0, 0.5f, {0, 0, 0.5f}},
        {-1, 0, {-1, 0, 0}}, {0.25f, 0, {0.25f, 0, 0}}, {1, 1, {.7071068f, 0, .7071068f}},
        {0, -3, {0, 0, -1}},
    };
    for (const Case& k : cases) {
        // A set without damping takes effect at once, so a single Update is enough for each case
        // and the cases do not depend on their order.
        a.SetFloat("Horizontal", k.horizontal);
        a.SetFloat(HashName("Vertical"), k.vertical);
        a.Update(Dt);
        const Vector3 root = a.GetPose().bones[0].position;
        EXPECT_NEAR(root.x, k.root.x, 1e-4f) << k.horizontal << ", " << k.vertical;
        EXPECT_NEAR(root.z, k.root.z, 1e-4f) << k.horizontal << ", " << k.vertical;
    }
}

// The damped SetFloat advances the value by the frame time passed to it, so this test never calls
// Update. Calling it twice in one frame would move the value two steps.
TEST(AnimatorInstance, DampedFloatsConvergeAsACriticallyDampedSpring) {
    const char* text = R"({ "name": "arms",
      "parameters": [ { "name": "Aiming", "type": "float" }, { "name": "Vertical", "type": "float", "default": 1 } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })";
    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(), Library({Hold("Idle", 0, 1, true)}));
    struct Case {
        const char* parameter;
        float from, to, dampTime, afterSeconds,
            remaining;  // remaining ≈ (1 + 2k)·e^(−2k), k = seconds / damp
    };
    // With k = 1 the remaining share is 3·e^(−2) ≈ 0.406, with k = 2 it is 5·e^(−4) ≈ 0.0916. The
    // third case has k = 0.3 / 0.15 = 2 over a distance of 2, so the value ends about 0.18 above
    // its target of -1.
    const Case cases[] = {{"Aiming", 0, 1, 0.3f, 0.3f, 0.406f},
                          {"Aiming", 0, 1, 0.3f, 0.9f, 0.0174f},
                          {"Vertical", 1, -1, 0.15f, 0.3f, 0.0916f},
                          {"Vertical", 1, 0, 0.15f, 0.6f, 0.003f},
                          {"Aiming", 1, 0, 0.5f, 0.5f, 0.406f}};
    const float frame = 1.0f / 60;
    for (const Case& k : cases) {
        a.SetFloat(k.parameter, k.from);  // a plain set also stops the spring
        // Rounded rather than truncated, as 0.3 s divided by 1/60 s may come out just under 18 and
        // lose a frame.
        const int frames = int(std::lround(k.afterSeconds / frame));
        float last = k.from;
        for (int i = 0; i < frames; ++i) {
            a.SetFloat(k.parameter, k.to, k.dampTime, frame);
            const float now = a.GetFloat(k.parameter);
            // Multiplying by the direction of travel lets one check serve rising and falling
            // cases. From 1 to -1 with the value at 0, the product is (−1) × (−2) = 2, which is
            // positive while the target is still ahead.
            EXPECT_GE((k.to - now) * (k.to - k.from), 0) << "never passes the target";
            EXPECT_GE((now - last) * (k.to - k.from), 0) << "never turns back";
            last = now;
        }
        // Expressed as a share of the whole distance, so that cases of different size and
        // direction compare with the same formula.
        const float remaining = (k.to - a.GetFloat(k.parameter)) / (k.to - k.from);
        EXPECT_NEAR(remaining, k.remaining, 0.006f) << k.parameter << " after " << k.afterSeconds << " s";
    }
}

// These transitions give no duration, so the new state is current right after the Update that
// takes it, without a fade in between. The Attack trigger and AttackID must both match, so they
// are set before the same Update.
TEST(AnimatorInstance, AnyStateTransitionsLeaveAnyStateButDoNotRestartTheirOwnTarget) {
    // The fighter's view: four exclusive bools and an attack picked by an int and a trigger.
    const char* text = R"({ "name": "fighter",
      "parameters": [ { "name": "Idle", "type": "bool", "default": true }, { "name": "Move", "type": "bool" },
                      { "name": "Death", "type": "bool" }, { "name": "Attack", "type": "trigger" },
                      { "name": "AttackID", "type": "int" } ],
      "layers": [ { "name": "Base", "default": "Idle", "states": [
        { "name": "Idle", "clip": "Idle",
          "transitions": [ { "to": "Move", "conditions": [ { "parameter": "Move", "mode": "true" } ] } ] },
        { "name": "Move", "clip": "Move",
          "transitions": [ { "to": "Idle", "conditions": [ { "parameter": "Idle", "mode": "true" } ] } ] },
        { "name": "Death", "clip": "Death" },
        { "name": "Attack 0", "clip": "Attack 0", "transitions": [ { "to": "Idle", "exitTime": 1 } ] },
        { "name": "Attack 1", "clip": "Attack 1", "transitions": [ { "to": "Idle", "exitTime": 1 } ] } ],
        "anyState": [
          { "to": "Death", "conditions": [ { "parameter": "Death", "mode": "true" } ] },
          { "to": "Attack 0", "conditions": [ { "parameter": "Attack", "mode": "trigger" },
                                              { "parameter": "AttackID", "mode": "equals", "value": 0 } ] },
          { "to": "Attack 1", "conditions": [ { "parameter": "Attack", "mode": "trigger" },
                                              { "parameter": "AttackID", "mode": "equals", "value": 1 } ],
            "canTransitionToSelf": true } ] } ] })";
    AnimatorInstance a(
        ControllerFrom(text), SmallSkeleton(),
        Library({Hold("Idle", 0, 1, true), Hold("Move", 1, 1, true), Hold("Death", 2, 2, false),
                 Hold("Attack 0", 3, 0.5f, false), Hold("Attack 1", 4, 0.5f, false)}));
    // Idle defaults to true and has to be cleared, since Move has a transition back to Idle on
    // that bool.
    a.SetBool("Idle", false);
    a.SetBool("Move", true);
    a.Update(Dt);
    EXPECT_EQ(a.CurrentStateName(0), "Move");

    a.SetInt("AttackID", 1);
    a.SetTrigger("Attack");
    a.Update(Dt);
    EXPECT_EQ(a.CurrentStateName(0), "Attack 1");
    a.Update(Dt);
    // One update after entry, this is 0.05 / 0.5 = 0.1. The restart has to bring it below that,
    // whereas an attack that simply played on would reach 0.2.
    const float before = a.NormalizedTime(0);
    a.SetTrigger("Attack");  // may restart itself: starts again from 0
    a.Update(Dt);
    EXPECT_EQ(a.CurrentStateName(0), "Attack 1");
    EXPECT_LT(a.NormalizedTime(0), before);

    a.SetBool("Move", false);
    a.SetBool("Death", true);
    a.Update(Dt);
    EXPECT_EQ(a.CurrentStateHash(0), HashName("Death"));
    for (int i = 0; i < 10; ++i)
        a.Update(Dt);  // the bool stays set: Death plays on, never restarted
    // The update that entered Death left its time at 0, so the ten that follow count in full: 10 ×
    // 0.05 / 2 = 0.25. A restart on each update would have kept it at 0.
    EXPECT_NEAR(a.NormalizedTime(0), 10 * Dt / 2, 1e-4f);
    EXPECT_NEAR(RootX(a), 2, 1e-5f);
    // The restart of Attack 1 also consumed its trigger, so nothing was left waiting while Death
    // played.
    EXPECT_FALSE(a.GetBool("Attack"));
}

TEST(AnimatorInstance, ExitTimesWaitForTheirMomentAndTheirConditions) {
    // Loop (1 s) to Next at exit time `exit` once Go is set (set at 0.3 s).
    struct Case {
        float exit;
        bool loop;
        float expectedSeconds;  // when the transition is taken
    };
    // Go is set at 0.3 s. A looping state that has passed 0.2 by then waits for the same point in
    // the next loop, 1.2 s, while a state that plays once may leave immediately at 0.3 s. An exit
    // time of 1.5 counts whole loops, so it means halfway through the second one.
    const Case cases[] = {
        {0.5f, true, 0.5f}, {0.2f, true, 1.2f}, {0.2f, false, 0.3f}, {1.5f, true, 1.5f}, {1, false, 1.0f}};
    for (const Case& k : cases) {
        // Doubled braces are how fmt writes a literal brace; the two single pairs receive the loop
        // flag and the exit time.
        const std::string text = fmt::format(R"({{ "name": "exits",
          "parameters": [ {{ "name": "Go", "type": "bool" }} ],
          "layers": [ {{ "name": "Base", "states": [
            {{ "name": "Loop", "clip": "Loop", "loop": {},
              "transitions": [ {{ "to": "Next", "exitTime": {},
                                 "conditions": [ {{ "parameter": "Go", "mode": "true" }} ] }} ] }},
            {{ "name": "Next", "clip": "Next" }} ] }} ] }})",
                                             k.loop ? "true" : "false", k.exit);
        // The clip itself is made looping in each case, so the cases that play once depend on the
        // state's own "loop" value taking precedence.
        AnimatorInstance a(ControllerFrom(text), SmallSkeleton(),
                           Library({Hold("Loop", 0, 1, true), Hold("Next", 1, 1, true)}));
        float taken = -1;
        // Stops at the first update that shows Next. If the transition is not taken within 3 s,
        // taken stays -1 and the comparison fails.
        for (int i = 1; i <= 60 && taken < 0; ++i) {
            // Set before the sixth Update, whose end is the 0.3 s mark, so a transition that is
            // free to go is taken at exactly that time.
            if (i == 6) a.SetBool("Go", true);  // 0.3 s
            a.Update(Dt);
            if (a.CurrentStateName(0) == "Next") taken = i * Dt;
        }
        EXPECT_NEAR(taken, k.expectedSeconds, 1e-4f) << "exit " << k.exit << (k.loop ? " loop" : " once");
    }
}

// Base puts the root and left arm at x = 1, the masked layer pulls only the arm towards 5, and the
// additive layer offsets and turns the spine. Different bones carry the different effects, so a
// wrong result points at one layer.
TEST(AnimatorInstance, OverrideAndAdditiveLayersWithMasks) {
    const char* text = R"({ "name": "arms",
      "layers": [
        { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" } ] },
        { "name": "Layer Actions Arm Left", "weight": 0.5, "mask": ["arm_l"],
          "states": [ { "name": "Reach", "clip": "Reach" } ] },
        { "name": "Layer Overlay", "blending": "additive", "states": [ { "name": "Sway", "clip": "Sway" } ] } ] })";
    Clip idle = Hold("Idle", 1, 1, true);
    BoneCurves arm;
    arm.bone = "arm_l";
    arm.position.times = {0};
    arm.position.values = {{1, 0, 0}};
    idle.bones.push_back(arm);
    Clip reach = Hold("Reach", 9, 1, true);  // root at 9 too, but the mask keeps the root out
    // idle holds its own copy of the curves, so the same object can be changed and added to the
    // next clip.
    arm.position.values = {{5, 0, 0}};
    reach.bones.push_back(arm);
    Clip sway = Hold("Sway", 0, 1, true, "spine");
    BoneCurves turn;
    turn.bone = "spine";
    turn.rotation.times = {0};
    turn.rotation.values = {Math::AngleAxis(30, {0, 1, 0})};
    // The clip now has two entries for the spine, the position from Hold and this rotation; the
    // checks on spineY and spineYaw need both to be applied.
    sway.bones.push_back(turn);
    sway.bones[0].position.values = {{0, 0.5f, 0}, {0, 0.5f, 0}};

    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(), Library({idle, reach, sway}));
    const int left = a.FindLayer("Layer Actions Arm Left");
    // ASSERT, because the index is passed on to SetLayerWeight below and -1 would make the
    // remaining checks meaningless.
    ASSERT_EQ(left, 1);
    struct Case {
        float leftWeight, overlayWeight;
        float rootX, armX, spineY, spineYaw;
    };
    // The arm is at 1 + weight × (5 − 1), so 0.5 gives 3 and 0.25 gives 2. The overlay scales both
    // its offset and its angle: at weight 0.5 the spine rises 0.25 and turns 15 degrees. The root
    // stays at 1 throughout.
    const Case cases[] = {{0.5f, 1, 1, 3, 0.5f, 30},
                          {1, 1, 1, 5, 0.5f, 30},
                          {0, 0.5f, 1, 1, 0.25f, 15},
                          {0.25f, 0, 1, 2, 0, 0}};
    for (const Case& k : cases) {
        a.SetLayerWeight(left, k.leftWeight);
        a.SetLayerWeight(a.FindLayer("Layer Overlay"), k.overlayWeight);
        EXPECT_EQ(a.GetLayerWeight(left), k.leftWeight);
        a.Update(Dt);
        const Pose& p = a.GetPose();
        EXPECT_NEAR(p.bones[0].position.x, k.rootX, 1e-5f);
        EXPECT_NEAR(p.bones[2].position.x, k.armX, 1e-5f);
        EXPECT_NEAR(p.bones[1].position.y, k.spineY, 1e-5f);
        // The angle is that of the whole rotation, without its axis, so this checks how far the
        // spine turns but not in which direction.
        EXPECT_NEAR(glm::degrees(glm::angle(p.bones[1].rotation)), k.spineYaw, 1e-2f);
    }
}

TEST(AnimatorInstance, OverrideSetsSwapClipsAndFallBackWhenAReplacementIsMissing) {
    const char* text = R"({ "name": "arms", "layers": [ { "name": "Base", "states": [
      { "name": "Fire", "clip": "Fire" }, { "name": "Idle", "clip": "Idle" } ] } ] })";
    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(),
                       Library({Hold("Fire", 1, 1, true), Hold("Idle", 2, 1, true)}));
    // "Rifle Idle" is present but no override names it. The fallback case must therefore show the
    // original Idle at 2, not 8.
    const ClipLibrary rifle = Library({Hold("Rifle Fire", 7, 1, true), Hold("Rifle Idle", 8, 1, true)});
    const std::optional<OverrideSet> set = ReadOverrideSetText(
        R"({ "name": "rifle", "overrides": { "Fire": "Rifle Fire", "Idle": "Rifle Gone" } })", "rifle.json");
    ASSERT_TRUE(set);
    struct Step {
        int action;  // 0 nothing, 1 apply the set, 2 clear it
        const char* state;
        float x;
    };
    // The steps share one animator and build on each other. The third applies the same set again,
    // asking for a state whose replacement cannot be found, and the fourth expects Fire's own clip
    // back after clearing.
    const Step steps[] = {{0, "Fire", 1}, {1, "Fire", 7}, {1, "Idle", 2}, {2, "Fire", 1}};
    for (const Step& s : steps) {
        if (s.action == 1) a.SetOverrides(*set, rifle);
        if (s.action == 2) a.ClearOverrides();
        // States keep their names under an override; only the clip behind them changes, so the
        // test asks for "Fire" in both situations.
        a.Play(s.state);
        a.Update(Dt);
        EXPECT_NEAR(RootX(a), s.x, 1e-5f) << s.state << " after action " << s.action;
    }
}

TEST(AnimatorInstance, LoopingStatesFireEndAndStartEventsOncePerWrap) {
    const char* text = R"({ "name": "loops", "layers": [ { "name": "Base", "states": [
      { "name": "Walk", "clip": "Walk", "speedParameter": "Rate" } ] } ],
      "parameters": [ { "name": "Rate", "type": "float", "default": 1 } ] })";
    Clip walk = Hold("Walk", 0, 0.4f, true);
    // "End" sits at the clip's length and "Step" at 0, which are the same moment when the loop
    // wraps. Both have to fire there, and "Step" must also fire on the first update after Play.
    walk.events = {{0, "Step", 0, false}, {0.2f, "Mid", 0, false}, {0.4f, "End", 0, false}};
    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(), Library({walk}));
    struct Case {
        float rate;
        int steps, mids, ends;  // over 1.95 s
    };
    // At rate 1: loops start at 0, 0.4, ..., 1.6 (five), pass the middle five times and end at 0.4 ... 1.6.
    const Case cases[] = {{1, 5, 5, 4}, {2, 10, 10, 9}, {0.5f, 3, 2, 2}};
    for (const Case& k : cases) {
        // Returns to the start of the clip, so a case does not inherit the partly played loop of
        // the one before.
        a.Play("Walk");
        a.SetFloat("Rate", k.rate);
        std::vector<std::string> names;
        // Ends at 1.95 s because a fortieth update would put rate 1 on the wrap at 2.0 s, where
        // rounding could decide whether the events count.
        for (int i = 0; i < 39; ++i) {
            a.Update(Dt);
            for (const FiredEvent& e : a.Events())
                names.push_back(e.name);
        }
        EXPECT_EQ(Count(names, "Step"), k.steps) << k.rate;
        EXPECT_EQ(Count(names, "Mid"), k.mids) << k.rate;
        EXPECT_EQ(Count(names, "End"), k.ends) << k.rate;
    }
}

TEST(AnimatorInstance, PlayCrossFadeAndDisablingControlTheLayer) {
    AnimatorInstance a(ControllerFrom(AttackController), SmallSkeleton(), AttackClips());
    // The arguments are state, layer and normalised start time. Play acts at once, so the state
    // and time can be read before an Update.
    a.Play("Attack", 0, 0.25f);
    EXPECT_EQ(a.CurrentStateHash(0), HashName("Attack"));
    EXPECT_EQ(a.NormalizedTime(0), 0.25f);
    a.Update(Dt);
    EXPECT_NEAR(a.NormalizedTime(0), 0.3f, 1e-5f);
    a.CrossFade(HashName("Idle"), 0.1f);
    EXPECT_TRUE(a.IsInTransition(0));
    EXPECT_EQ(a.NextStateHash(0), HashName("Idle"));
    // A fade started by a call between updates is advanced by the next Update, so 0.05 of 0.1 s
    // gives weight 0.5 here. A transition taken during an Update shows weight 0 first.
    a.Update(Dt);
    EXPECT_NEAR(RootX(a), 2, 1e-4f);  // half way from 3 to 1
    // Interrupted half way: the new fade starts from the pose shown, not from either state.
    a.CrossFade("Attack", 0.1f);
    a.Update(Dt);
    // Half way from the shown 2 to Attack's 3. Starting from Idle would give 2 and starting from
    // Attack would give 3, so 2.5 tells the three apart.
    EXPECT_NEAR(RootX(a), 2.5f, 1e-4f);
    a.SetEnabled(false);
    a.Update(Dt);
    EXPECT_NEAR(RootX(a), 2.5f, 1e-4f) << "a disabled animator holds its pose";
    a.SetEnabled(true);
    a.Update(Dt);
    // The fade had half its time left when the animator was disabled, and this update completes
    // it.
    EXPECT_NEAR(RootX(a), 3, 1e-4f);
    EXPECT_EQ(a.FindLayer("Nope"), -1);
    a.CrossFade("Nope", 0.1f);  // logged, changes nothing
    EXPECT_FALSE(a.IsInTransition(0));
}

namespace {

// FNV-1a over the pose rounded to 1e-4, so the hash survives harmless float noise between builds.
std::uint32_t PoseHash(const Pose& p, std::uint32_t h) {
    const auto add = [&](float v) {
        // A value of 0.5 becomes 5000, and 0 and −0 both become 0. The rounded value must fit 32
        // bits, which limits inputs to about ±214,000.
        const auto q = std::int32_t(std::lround(v * 1e4f));
        unsigned char bytes[4];
        // The bytes are taken in the machine's own order, so the recorded hash belongs to
        // platforms with the same byte order.
        std::memcpy(bytes, &q, 4);
        for (unsigned char b : bytes)
            h = (h ^ b) * 16777619u;
    };
    // The order of bones, and of position, rotation and scale within each, is part of the result.
    // Reordering these calls changes the recorded hash even if the poses are the same.
    for (const BoneTransform& b : p.bones) {
        add(b.position.x), add(b.position.y), add(b.position.z);
        const float sign = b.rotation.w < 0 ? -1.0f : 1.0f;  // q and −q are one rotation
        add(sign * b.rotation.x), add(sign * b.rotation.y), add(sign * b.rotation.z),
            add(sign * b.rotation.w);
        add(b.scale.x), add(b.scale.y), add(b.scale.z);
    }
    for (float f : p.floats)
        add(f);
    for (auto f : p.flags)
        add(f);
    return h;
}

}  // namespace

TEST(AnimatorInstance, AFixedScriptedRunGivesTheSamePosesEveryTime) {
    const char* text = R"({ "name": "golden",
      "parameters": [ { "name": "Horizontal", "type": "float" }, { "name": "Vertical", "type": "float" },
                      { "name": "Fire", "type": "trigger" } ],
      "layers": [
        { "name": "Base", "states": [ { "name": "Move", "tree": { "type": "simpleDirectional2d",
            "parameter": "Horizontal", "parameterY": "Vertical", "children": [
              { "clip": "Still", "position": [0, 0] }, { "clip": "Ahead", "position": [0, 1] },
              { "clip": "Aside", "position": [1, 0] }, { "clip": "Back", "position": [0, -1] } ] } } ] },
        { "name": "Arms", "mask": ["arm_r"], "states": [
            { "name": "Rest", "clip": "Still",
              "transitions": [ { "to": "Fire", "duration": 0.1,
                                 "conditions": [ { "parameter": "Fire", "mode": "trigger" } ] } ] },
            { "name": "Fire", "clip": "Fire", "transitions": [ { "to": "Rest", "exitTime": 1, "duration": 0.1 } ] } ] } ] })";
    // Makes a 0.8 s loop moving from a to b on a cubic curve. The rotation starts and ends at rest
    // with its peak at 0.4 s, so it joins up at the wrap, while the position jumps back from b to
    // a.
    const auto curveClip = [](const char* name, Vector3 a, Vector3 b, float yaw) {
        Clip c = Hold(name, 0, 0.8f, true, "root");
        c.bones[0].position.values = {a, b};
        c.bones[0].position.interpolation = Interpolation::Cubic;
        c.bones[0].position.times = {0, 0.8f};
        c.bones[0].rotation.times = {0, 0.4f, 0.8f};
        c.bones[0].rotation.values = {Math::Euler({0, 0, 0}), Math::Euler({5, yaw, 0}),
                                      Math::Euler({0, 0, 0})};
        return c;
    };
    Clip fire = curveClip("Fire", {0, 0, 0}, {0, 0, 0}, 0);
    fire.loop = false;
    // Moved from the root to the right arm, the one bone in the mask of the Arms layer that plays
    // this clip.
    fire.bones[0].bone = "arm_r";
    fire.bones[0].position.values = {{0, 0, -0.1f}, {0, 0, 0}};
    PropertyCurve slide{"Weapon/Slide", {}};
    slide.curve.times = {0, 0.1f, 0.3f};
    slide.curve.values = {0, -0.03f, 0};
    fire.floats.push_back(slide);
    AnimatorInstance a(
        ControllerFrom(text), SmallSkeleton(),
        Library({curveClip("Still", {0, 0, 0}, {0, 0.01f, 0}, 2),
                 curveClip("Ahead", {0, 0, 0}, {0, 0, 1}, 10), curveClip("Aside", {0, 0, 0}, {1, 0, 0}, -20),
                 curveClip("Back", {0, 0, 0}, {0, 0, -1}, 30), fire}));
    std::uint32_t h = 2166136261u;
    for (int frame = 0; frame < 240; ++frame) {
        const float t = frame / 60.0f;
        // The damping step uses the same 1/60 s as the Update below. Inputs are computed from the
        // frame number, not a clock, which keeps the run repeatable.
        a.SetFloat("Horizontal", std::sin(t * 1.3f), 0.15f, 1.0f / 60);
        a.SetFloat("Vertical", std::cos(t * 0.7f), 0.15f, 1.0f / 60);
        // Fires at frames 10, 60, 110, 160 and 210. Fire lasts about 48 frames and fades out over
        // 6, so the second trigger arrives while the arm is still fading back to Rest.
        if (frame % 50 == 10) a.SetTrigger("Fire");
        a.Update(1.0f / 60);
        // Samples frames 19, 39 and so on up to 239, twelve poses in total. Changing the interval,
        // the frame count or a clip value changes the expected hash.
        if (frame % 20 == 19) h = PoseHash(a.GetPose(), h);
    }
    EXPECT_EQ(h, 1638013055u) << "poses changed; if on purpose, take the new hash";
}

TEST(AnimatorInstance, BlendTreeChildrenShareOneNormalisedTimeOverTheirWeightedLength) {
    // Movement 0..1 between Walk (1 s) and a nested tree of two runs (0.5 s each, one at half speed = 1 s).
    const char* text = R"({ "name": "speeds",
      "parameters": [ { "name": "Movement", "type": "float" }, { "name": "Lean", "type": "float" } ],
      "layers": [ { "name": "Base", "states": [ { "name": "Move", "tree": { "type": "1d", "parameter": "Movement",
        "children": [ { "clip": "Walk", "threshold": 0 },
                      { "threshold": 1, "tree": { "type": "1d", "parameter": "Lean", "children": [
                          { "clip": "Run", "threshold": 0 }, { "clip": "Run", "threshold": 1, "timeScale": 0.5 } ] } } ] } } ] } ] })";
    AnimatorInstance a(ControllerFrom(text), SmallSkeleton(),
                       Library({Hold("Walk", 0, 1, true), Hold("Run", 2, 0.5f, true)}));
    struct Case {
        float movement, lean;
        float secondsPerLoop;
        float rootX;
    };
    // The loop length is the weighted mean of the children's lengths. For (0.5, 0.5) the nested
    // tree takes 0.5 × 0.5 + 0.5 × 1 = 0.75 s, and the whole 0.5 × 1 + 0.5 × 0.75 = 0.875 s. Both
    // runs hold x = 2, so Lean changes the length but not the pose.
    const Case cases[] = {
        {0, 0, 1, 0}, {1, 0, 0.5f, 2}, {0.5f, 0, 0.75f, 1}, {1, 1, 1, 2}, {0.5f, 0.5f, 0.875f, 1}};
    for (const Case& k : cases) {
        a.SetFloat("Movement", k.movement);
        a.SetFloat("Lean", k.lean);
        // Restarts at 0, so the normalised time after one update is simply 0.1 divided by the loop
        // length; without it the time would add up across cases.
        a.Play("Move");
        a.Update(0.1f);
        EXPECT_NEAR(a.NormalizedTime(0), 0.1f / k.secondsPerLoop, 1e-5f) << k.movement << ", " << k.lean;
        EXPECT_NEAR(RootX(a), k.rootX, 1e-5f);
    }
}

TEST(AnimatorInstance, AnUnseenAnimatorKeepsTimeAndEventsAndCatchesUpOnTheNextEvaluatedUpdate) {
    AnimatorInstance seen(ControllerFrom(AttackController), SmallSkeleton(), AttackClips());
    AnimatorInstance unseen(ControllerFrom(AttackController), SmallSkeleton(), AttackClips());
    int seenHits = 0, unseenHits = 0;
    for (int update = 1; update <= 30; ++update) {
        if (update == 4) {
            seen.SetTrigger("Attack");
            unseen.SetTrigger("Attack");
        }
        seen.Update(Dt);
        // With false as the second argument, time, transitions and events advance but the pose
        // stays as last evaluated. "Hit" falls on update 14, ten after the trigger, which is one
        // of the updates without a pose.
        unseen.Update(Dt, update % 10 == 0);  // evaluated one update in ten
        seenHits += int(seen.Events().size());
        unseenHits += int(unseen.Events().size());
        EXPECT_EQ(unseen.CurrentStateHash(0), seen.CurrentStateHash(0)) << update;
        // Compared exactly, since skipping the pose must not alter how time is added up.
        EXPECT_EQ(unseen.NormalizedTime(0), seen.NormalizedTime(0)) << update;
        if (update == 26) {  // fading back to Idle: the unseen one still shows Attack from update 20
            EXPECT_NEAR(RootX(unseen), 3, 1e-5f);
            EXPECT_NEAR(RootX(seen), 2, 1e-4f);
        }
        if (update % 10 == 0) {
            EXPECT_NEAR(RootX(unseen), RootX(seen), 1e-5f) << update;
        }
    }
    EXPECT_EQ(seenHits, 1);
    EXPECT_EQ(unseenHits, 1);
}

TEST(HashName, IsFnv1aAndTellsTheArmsVocabularyApart) {
    EXPECT_EQ(HashName(""), 2166136261u);
    // One step by hand: the start value is XORed with the byte of 'a' and multiplied by 16777619
    // modulo 2^32, the same step PoseHash uses.
    EXPECT_EQ(HashName("a"), 0xe40c292cu);
    // List each name once, as a repeated entry would be reported as a collision. Two names with
    // one hash could not be told apart by the calls that take only a hash.
    const char* names[] = {"Layer Holster",
                           "Layer Actions",
                           "Layer Overlay",
                           "Layer Actions Arm Left",
                           "Layer Actions Arm Right",
                           "Fire",
                           "Fire Empty",
                           "Inspect",
                           "Reload",
                           "Reload Empty",
                           "Reload Open",
                           "Grenade Throw",
                           "Knife Attack",
                           "Unholster",
                           "Aiming",
                           "Leaning Forward",
                           "Movement",
                           "Aiming Speed Multiplier",
                           "Turning",
                           "Horizontal",
                           "Vertical",
                           "Play Rate Locomotion",
                           "Play Rate Locomotion Forward",
                           "Play Rate Locomotion Sideways",
                           "Play Rate Locomotion Backwards",
                           "Aim",
                           "Running",
                           "Crouching",
                           "Bolt Action",
                           "Reloading",
                           "Holstered",
                           "Idle",
                           "Move",
                           "CombatIdle",
                           "Death",
                           "Attack",
                           "AttackID"};
    std::set<std::uint32_t> seen;
    for (const char* n : names) {
        EXPECT_NE(HashName(n), 0u) << n;
        EXPECT_TRUE(seen.insert(HashName(n)).second) << n << " shares a hash";
    }
}
