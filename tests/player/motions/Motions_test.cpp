// The six weapon motion layers on a rig of fakes with a real arms animator: what each aims its springs at,
// read from the stance, the input, the shot count, the jump and the lowering, and what the applier makes of
// it.
#include "MotionFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "player/motions/JumpMotion.h"
#include "player/motions/LeaningMotion.h"
#include "player/motions/LoweredMotion.h"
#include "player/motions/OffsetMotion.h"
#include "player/motions/RecoilMotion.h"
#include "player/motions/SwayMotion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace MotionTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Checks each axis without stopping the test, so one run shows all the axes that are off. The
// tight default suits targets, which are computed afresh; values that come through the springs
// pass a looser tolerance.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what,
                float tolerance = 1e-5f) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], tolerance) << what << ", axis " << axis;
}

class MotionsTest : public MotionFixture {};

// Each curve is a line of slope 1 through zero, so it returns the input it is read at and only the
// multipliers remain. For a look of (1, 1) the stick counts as about (0.707, 0.707), giving a
// location of (0.01414, 0.00707, 0) and a turn of 1.414 about y.
TEST_F(MotionsTest, SwayReadsLookAndMoveWithACornerStickSwayingLikeOneAtTheEdge) {
    Engine::Kit::SwayRecord& sway = _feel.item.standing.sway;
    sway.lookHorizontal.locationCurves = Lines({1, 0, 0});
    sway.lookHorizontal.locationMultiplier = 0.02f;
    sway.lookHorizontal.rotationCurves = Lines({0, 1, 0});
    sway.lookHorizontal.rotationMultiplier = 2;
    sway.lookVertical.locationCurves = Lines({0, 1, 0});
    sway.lookVertical.locationMultiplier = 0.01f;
    sway.movementHorizontal.locationCurves = Lines({1, 0, 0});
    sway.movementHorizontal.locationMultiplier = 0.03f;
    sway.movementVertical.locationCurves = Lines({0, 0, 1});
    sway.movementVertical.locationMultiplier = 0.04f;
    LoadRig("SwayMotion");
    auto* layer = Layer<SwayMotion>();

    struct Case {
        Vector2 look, move;
        float scope;
        Vector2 lookRead, moveRead;  // what the stick counts as
    };
    // Each component of (1, 1) once it is shortened to length 1.
    const float d = std::sqrt(0.5f);
    // The fourth look, (0.6, 0.8), has length 1 exactly and must come through unchanged. In the
    // last case the location is (0.01, 0, 0.04) before the scope and (0.005, 0, 0.02) after it.
    const std::vector<Case> cases = {
        {{1, 1}, {0, 0}, 1, {d, d}, {0, 0}},                            // look into the corner
        {{-3, 0}, {0, 0}, 1, {-1, 0}, {0, 0}},                          // far past the edge
        {{0, 0}, {2, 2}, 1, {0, 0}, {d, d}},                            // move into the corner
        {{0.6f, 0.8f}, {0.3f, -0.4f}, 1, {0.6f, 0.8f}, {0.3f, -0.4f}},  // inside: as it is
        {{0.5f, 0}, {0, 1}, 0.5f, {0.5f, 0}, {0, 1}},                   // the scope halves it
    };
    for (const Case& c : cases) {
        _character->look = c.look;
        _character->movement = c.move;
        _scope->swayMultiplier = c.scope;
        _world->RunFrames(1);
        // Look and movement add up. Only the horizontal look has rotation curves, so it alone
        // turns the item.
        const Vector3 location{0.02f * c.lookRead.x + 0.03f * c.moveRead.x, 0.01f * c.lookRead.y,
                               0.04f * c.moveRead.y};
        const std::string what = "look (" + std::to_string(c.look.x) + ", " + std::to_string(c.look.y) + ")";
        ExpectNear(layer->GetTargetLocation(), location * c.scope, what);
        ExpectNear(layer->GetTargetEulerAngles(), Vector3{0, 2 * c.lookRead.x, 0} * c.scope, what);
    }
}

// Each source gets an axis of its own, so a wrong sum shows which one failed: the weapon's stance
// offset is on x, the preset's on z, and the action and scope offsets share y.
TEST_F(MotionsTest, OffsetTakesTheStanceRunningOverAimOverCrouching) {
    Engine::Kit::Feel& feel = _feel.item;
    feel.standing.offset.location = {0, 0, 1};
    feel.crouching.offset.location = {0, 0, 2};
    feel.aiming.offset.location = {0, 0, 3};
    feel.running.offset.location = {0, 0, 4};
    feel.running.offset.rotation = {0, 0, 40};
    Engine::Kit::ItemOffsets& offsets = _data.itemOffsets;
    offsets.standingLocation = {1, 0, 0};
    offsets.crouchingLocation = {2, 0, 0};
    offsets.aimingLocation = {3, 0, 0};
    offsets.runningLocation = {4, 0, 0};
    offsets.runningRotation = {4, 0, 0};
    offsets.actionLocation = {0, 1, 0};
    offsets.actionRotation = {0, 8, 0};
    LoadRig("OffsetMotion");
    _scope->aimingLocation = {0, 0.5f, 0};
    _animator->SetFloat("Alpha Action Offset", 0.25f);
    auto* layer = Layer<OffsetMotion>();

    struct Case {
        bool running, aiming, crouching;
        Vector3 location;
    };
    // The action offset gives y = 1 * 0.25 in each stance, and aiming adds the scope's 0.5 to make
    // 0.75. The rows with several flags set prove the precedence: with all three on, x and z are
    // the running 4.
    const std::vector<Case> cases = {
        {false, false, false, {1, 0.25f, 1}}, {false, false, true, {2, 0.25f, 2}},
        {false, true, false, {3, 0.75f, 3}},  {false, true, true, {3, 0.75f, 3}},
        {true, false, false, {4, 0.25f, 4}},  {true, true, true, {4, 0.25f, 4}},
    };
    for (const Case& c : cases) {
        SetStance(c.running, c.aiming, c.crouching);
        _world->RunFrames(1);
        const std::string what = std::string("running ") + (c.running ? "1" : "0") + " aim " +
                                 (c.aiming ? "1" : "0") + " crouching " + (c.crouching ? "1" : "0");
        ExpectNear(layer->GetTargetLocation(), c.location, what);
        // Running turns by the weapon's 4 on x and the preset's 40 on z; the action's 8 * 0.25 = 2
        // on y is there in every stance.
        ExpectNear(layer->GetTargetEulerAngles(), c.running ? Vector3{4, 2, 40} : Vector3{0, 2, 0}, what);
    }

    // Without a scope there is nothing to rest at: the targets stay as they were.
    Engine::World::Current()->Destroy(_scope);
    _world->RunFrames(1);
    // Standing would aim at (1, 0.25, 1), so still finding the last case's (4, 0.25, 4) shows that
    // the targets were kept and not recomputed.
    SetStance(false, false, false);
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetLocation(), cases.back().location, "no scope");
}

// The layer itself reports its full spring value; alpha comes in where the applier gathers it.
// Half of (0.1, -0.05, 0.2) on the item's rest position (0.1, -0.2, 0.3) gives (0.15, -0.225,
// 0.4).
TEST_F(MotionsTest, AlphaScalesTheWholeLayerAndZeroSwitchesItOff) {
    _feel.item.standing.offset.location = {0.1f, -0.05f, 0.2f};
    _feel.item.standing.offset.rotation = {3, 0, -6};
    LoadRig("OffsetMotion", "Item", R"("alpha": 0.5)");
    auto* layer = Layer<OffsetMotion>();
    _world->RunFrames(240);  // the springs settle
    ExpectNear(layer->GetLocation(), {0.1f, -0.05f, 0.2f}, "settled", 1e-4f);
    ExpectNear(_itemApplier->GetLocation(), {0.05f, -0.025f, 0.1f}, "half of it applied", 1e-4f);
    ExpectNear(_itemApplier->GetEulerAngles(), {1.5f, 0, -3}, "half the turn", 1e-3f);
    ExpectNear(Object(_scene, "Rig/Camera/Item")->GetTransform().LocalPosition(), {0.15f, -0.225f, 0.4f},
               "on top of the rest pose", 1e-4f);
    ExpectNear(_cameraApplier->GetLocation(), Vector3{0}, "the camera is not moved by an item layer");

    // One frame is enough here, while a change of target would have to ease through the springs.
    layer->SetAlpha(0);
    _world->RunFrames(1);
    ExpectNear(_itemApplier->GetLocation(), Vector3{0}, "switched off");
    ExpectNear(Object(_scene, "Rig/Camera/Item")->GetTransform().LocalPosition(), {0.1f, -0.2f, 0.3f},
               "at rest");
}

TEST_F(MotionsTest, RecoilFollowsTheShotNumberAndReturnsToShotZeroOnRelease) {
    Engine::Kit::RecoilData& recoil = _data.recoilCamera;
    recoil.standingMultiplier = 2;
    recoil.standing.locationCurves = Lines({0, 0, -0.01f}, {0, 0, -0.005f});
    recoil.standing.locationMultiplier = 0.5f;
    recoil.standing.rotationCurves = Lines({-2, 0.5f, 0}, {-1, 0, 0});
    recoil.standing.rotationMultiplier = 1.5f;
    recoil.aimingMultiplier = 0.25f;
    recoil.aiming.locationCurves = {Line(0.1f), Line(0.1f)};  // two curves: no location at all
    recoil.aiming.rotationCurves = Lines({-4, 0, 0});
    LoadRig("RecoilMotion", "Camera");
    auto* layer = Layer<RecoilMotion>();

    // Ending on 0 after 3 shows that the target depends on the current count alone, with nothing
    // carried over from earlier shots.
    for (int shot : {0, 1, 2, 3, 0}) {
        _character->shotsFired = shot;
        _world->RunFrames(1);
        const float n = static_cast<float>(shot);
        const std::string what = "shot " + std::to_string(shot);
        ExpectNear(layer->GetTargetLocation(), Vector3{0, 0, (-0.005f - 0.01f * n) * 2 * 0.5f}, what);
        ExpectNear(layer->GetTargetEulerAngles(), Vector3{-1 - 2 * n, 0.5f * n, 0} * (2 * 1.5f), what);
    }

    // Aiming comes from the character here, not from the animator's "Aim". At shot 2 the aiming
    // curve gives -8, and the aiming multiplier makes it -2.
    _character->aiming = true;
    _character->shotsFired = 2;
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetLocation(), Vector3{0}, "a trio of two curves is zero");
    ExpectNear(layer->GetTargetEulerAngles(), Vector3{-8 * 0.25f, 0, 0}, "the aiming curves, lighter");

    // No weapon is at index -1, so there is no recoil data to read. The reported angles are zero
    // in the same frame too, without easing back.
    _inventory->equipped = -1;  // unarmed
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetEulerAngles(), Vector3{0}, "no weapon: no recoil");
    ExpectNear(layer->GetEulerAngles(), Vector3{0}, "and nothing reported");
}

// The jumping curves are read at the seconds since the jump until their length has passed; then
// the falling curves start from their own zero. At 3.5 s that is t = 0.5 plus the frame just run,
// a y of about -0.1 + 0.015 = -0.085.
TEST_F(MotionsTest, JumpPlaysJumpingForTheLargestKeyCountInSecondsThenFallingAndDropsOnLanding) {
    Engine::Kit::CurveSet& jumping = _feel.item.standing.jumping;
    jumping.locationCurves = {Line(0.01f, 0, 3), Line(-0.02f), Line(0)};  // three keys: jumping lasts 3 s
    jumping.rotationCurves = Lines({1, 0, 0});
    Engine::Kit::CurveSet& falling = _feel.item.standing.falling;
    falling.locationCurves = Lines({0, 0.03f, 0}, {0, -0.1f, 0});
    falling.rotationCurves = Lines({0, 0, 2});
    _feel.item.standing.landing.locationCurves = Lines({5, 5, 5});  // never played
    LoadRig("JumpMotion");
    auto* layer = Layer<JumpMotion>();
    _world->RunFrames(2);
    ExpectNear(layer->GetTargetLocation(), Vector3{0}, "grounded");

    struct Case {
        const char* name;
        bool jumping;
        double since;  // seconds since the jump when the frame begins
        bool playsJumping;
        float offset;  // subtracted from the time before reading the curves
    };
    // The second case stops a little short of three seconds to leave room for the frame that runs
    // before the check. Without a jump no length is subtracted, so the last case reads the falling
    // curves at the full time since the last jump.
    const std::vector<Case> cases = {
        {"early in the jump", true, 1.0, true, 0},
        {"just before three seconds", true, 2.95, true, 0},
        {"past the jump's length", true, 3.5, false, 3},
        {"walked off a ledge", false, 0.5, false, 0},
    };
    _movement->grounded = false;
    for (const Case& c : cases) {
        _movement->jumping = c.jumping;
        // Setting the jump back from the present time gives the wanted age without running the
        // seconds in between.
        _movement->lastJumpTime = static_cast<float>(Engine::Time::GameTime() - c.since);
        _world->RunFrames(1);
        // Worked out after the frame, since the frame moved the game time on, and from the stored
        // float, so that its rounding is in the expected value too.
        const float t = static_cast<float>(Engine::Time::GameTime() - _movement->lastJumpTime) - c.offset;
        const Vector3 location = c.playsJumping ? Vector3{LineAt(0.01f, 0, t), LineAt(-0.02f, 0, t), 0}
                                                : Vector3{0, LineAt(0.03f, -0.1f, t), 0};
        const Vector3 rotation = c.playsJumping ? Vector3{t, 0, 0} : Vector3{0, 0, 2 * t};
        ExpectNear(layer->GetTargetLocation(), location, c.name);
        ExpectNear(layer->GetTargetEulerAngles(), rotation, c.name);
    }

    _movement->grounded = true;
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetLocation(), Vector3{0}, "landed: the targets are zero at once");
    // The cases leave the item pushed down, so y is negative and its size is compared.
    const float justLanded = std::abs(layer->GetLocation().y);
    EXPECT_GT(justLanded, 0.01f) << "the springs ease back";
    _world->RunFrames(120);
    EXPECT_LT(std::abs(layer->GetLocation().y), justLanded * 0.05f) << "and get there";
}

// The four sets differ only in location slope, 1 to 4, so the location tells which set was picked.
// For a standing item it is 2 * -0.5 * 0.1 = -0.1, and the turn is -10 * -0.5 * 0.5 = 2.5 for each
// set.
TEST_F(MotionsTest, LeaningPicksItsCurvesByMotionTypeAndAimAndReadsTheLeaningInput) {
    _data.leaning.itemAiming.locationCurves = Lines({1, 0, 0});
    _data.leaning.itemStanding.locationCurves = Lines({2, 0, 0});
    _data.leaning.cameraAiming.locationCurves = Lines({3, 0, 0});
    _data.leaning.cameraStanding.locationCurves = Lines({4, 0, 0});
    for (auto* set : {&_data.leaning.itemAiming, &_data.leaning.itemStanding, &_data.leaning.cameraAiming,
                      &_data.leaning.cameraStanding}) {
        set->locationMultiplier = 0.1f;
        set->rotationCurves = Lines({0, 0, -10});
        set->rotationMultiplier = 0.5f;
    }
    struct Case {
        const char* type;
        bool aiming;
        float slope;
    };
    for (const Case& c : std::vector<Case>{
             {"Item", true, 1}, {"Item", false, 2}, {"Camera", true, 3}, {"Camera", false, 4}}) {
        // The motion type is part of the scene text, so each case needs its own rig. The aim flag
        // and the leaning input must be set after it, on the new rig's objects.
        LoadRig("LeaningMotion", c.type);
        _character->aiming = c.aiming;
        _animator->SetFloat("Leaning Input", -0.5f);
        _world->RunFrames(1);
        const std::string what = std::string(c.type) + (c.aiming ? " aiming" : " standing");
        ExpectNear(Layer<LeaningMotion>()->GetTargetLocation(), Vector3{c.slope * -0.5f * 0.1f, 0, 0}, what);
        ExpectNear(Layer<LeaningMotion>()->GetTargetEulerAngles(), Vector3{0, 0, 2.5f}, what);
    }
}

// The offsets are in the data from the start, so the zero target while raised shows that the
// lowered flag decides.
TEST_F(MotionsTest, LoweredMovesTheItemByTheLoweringOffsetsWhileLowered) {
    _data.lowering.locationOffset = {0, -0.1f, -0.05f};
    _data.lowering.rotationOffset = {30, -10, 0};
    LoadRig("LoweredMotion");
    auto* layer = Layer<LoweredMotion>();
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetLocation(), Vector3{0}, "raised");
    _lower->lowered = true;
    _world->RunFrames(1);
    ExpectNear(layer->GetTargetLocation(), {0, -0.1f, -0.05f}, "lowered");
    ExpectNear(layer->GetTargetEulerAngles(), {30, -10, 0}, "lowered");
    _world->RunFrames(240);
    ExpectNear(_itemApplier->GetEulerAngles(), {30, -10, 0}, "the item follows", 1e-3f);

    // Starts capturing only now, so that the count covers the unarmed frames alone.
    Engine::Log::Capture log;
    _inventory->equipped = -1;  // unarmed
    // Ten frames with one error between them show that the message is not repeated each frame.
    _world->RunFrames(10);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1u) << "told once";
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error,
                             "LoweredMotion on \"Rig/Camera/Item\" is missing lowering data"));
    ExpectNear(_itemApplier->GetEulerAngles(), Vector3{0}, "nothing without the data");
}

// The preset and lowering offsets are there to move the item if a layer worked on without its
// references; a location of zero shows it did not.
TEST_F(MotionsTest, AMissingReferenceIsToldOnceNamingTheObjectAndTheLayerHoldsStill) {
    _feel.item.standing.offset.location = {1, 1, 1};
    _feel.item.standing.sway.spring.stiffness = 100;
    _data.lowering.locationOffset = {1, 1, 1};
    for (const char* type :
         {"SwayMotion", "OffsetMotion", "RecoilMotion", "JumpMotion", "LeaningMotion", "LoweredMotion"}) {
        // Made before the rig is loaded, because LoadRig runs a frame itself and the error may
        // already be told in it. A new one per layer class keeps the counts apart.
        Engine::Log::Capture log;
        LoadRig(type, "Item", "", false);
        _lower->lowered = true;
        _movement->grounded = false;
        _world->RunFrames(10);
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1u) << type;
        EXPECT_TRUE(
            log.Contains(Engine::Log::Level::Error, std::string(type) + " on \"Rig/Camera/Item\" is missing"))
            << type;
        ExpectNear(_itemApplier->GetLocation(), Vector3{0}, type);
    }
}

}  // namespace
}  // namespace MotionTest
