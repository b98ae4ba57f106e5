// First-person movement on a real floor: walking speeds by direction and stance with an eased start,
// jumping to its height, crouching smoothly and refusing to stand under a ceiling; the weapon lowering ray.
#include "engine/weaponkit/Movement.h"

#include "engine/core/Time.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/testing/SceneText.h"
#include "engine/weaponkit/LowerWeapon.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "engine/weaponkit/tests/KitFixture.h"

#include <fmt/format.h>

namespace Engine::Kit::Test {
namespace {

using Engine::Kit::Testing::FakeCharacter;

// Player on a flat floor, driven through a FakeCharacter: tests write its input fields, run frames
// and read the result from Movement and the controller.
class MovementTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The capsule's centre is at half its height, which puts the feet at the player's origin.
        // The ceiling slab has its centre at 1.7 and is 0.4 thick, so its underside is at 1.5:
        // room for the crouched height of 1.0 but not for 1.8. It covers x 7 to 13 and z -3 to 3,
        // away from the player's start.
        scene = LoadScene("Test", Engine::Testing::SceneOf(
                                      {Ground(), R"(
            {"name": "Player", "position": [0, 0, 0], "behaviours": [
              {"type": "Engine::Physics::CharacterController", "radius": 0.4, "height": 1.8,
               "center": [0, 0.9, 0]},
              {"type": "Engine::Kit::Testing::FakeCharacter"},
              {"type": "Engine::Kit::Movement", "speedWalking": 4, "speedRunning": 8, "speedCrouching": 2,
               "acceleration": 20, "gravity": 20, "jumpHeight": 1.2, "crouchHeight": 1.0,
               "multiplierSideways": 0.5, "multiplierBackwards": 0.25}]})",
                                       R"({"name": "Low Ceiling", "position": [10, 1.7, 0], "behaviours": [
              {"type": "Engine::Physics::BoxCollider", "size": [6, 0.4, 6]}]})"}));
        movement = Get<Movement>(scene, "Player");
        character = Get<FakeCharacter>(scene, "Player");
        controller = Get<Physics::CharacterController>(scene, "Player");
        _world->RunFrames(10);  // settle on the floor
    }
    Vector3 Position() const { return movement->GetTransform().Position(); }
    // Leaves out the vertical part, so falling or jumping does not count as walking speed.
    float HorizontalSpeed() const {
        return glm::length(Vector2(movement->Velocity().x, movement->Velocity().z));
    }

    Scene* scene = nullptr;
    Movement* movement = nullptr;
    FakeCharacter* character = nullptr;
    Physics::CharacterController* controller = nullptr;
};

TEST_F(MovementTest, WalksAtTheSpeedOfItsStanceAndDirectionAfterAnEasedStart) {
    struct Case {
        Vector2 input;
        bool running;
        bool crouching;
        Vector3 velocity;
    };
    // Expected speeds are the stance speed times the direction multiplier: backwards 4 * 0.25 = 1,
    // sideways 4 * 0.5 = 2. The last case gives an input of length 3 and still expects 4, not 12,
    // so overlong input must not raise the speed.
    const Case cases[] = {
        {{0, 1}, false, false, {0, 0, 4}},   {{0, 1}, true, false, {0, 0, 8}},
        {{0, -1}, false, false, {0, 0, -1}}, {{1, 0}, false, false, {2, 0, 0}},
        {{0, 1}, false, true, {0, 0, 2}},    {{0, 3}, false, false, {0, 0, 4}},
    };
    ASSERT_TRUE(movement->IsGrounded());
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("input ({}, {}) running {} crouching {}", c.input.x, c.input.y, c.running,
                                 c.crouching));
        character->movement = c.input;
        character->running = c.running;
        movement->Crouch(c.crouching);
        _world->Frame();
        // The slowest case is the tightest here: walking backwards at 1 m/s must still be below
        // 0.5 after one frame.
        EXPECT_LT(HorizontalSpeed(), glm::length(c.velocity) * 0.5f) << "not at full speed at once";
        const Vector3 start = Position();
        _world->RunFrames(60);
        EXPECT_NEAR(glm::distance(movement->Velocity(), c.velocity), 0.0f, 0.05f);
        // Checks the real displacement as well as the reported velocity; a velocity that never
        // moved the player would fail the dot product.
        const Vector3 travelled = Position() - start;
        EXPECT_GT(glm::dot(travelled, c.velocity), 0.0f);
        EXPECT_NEAR(travelled.y, 0.0f, 0.05f) << "stays on the floor";
        EXPECT_TRUE(movement->IsGrounded());
        // Brings the player back to rest and upright. Speed left over from this case would spoil
        // the eased start check of the next one.
        character->movement = {0, 0};
        movement->Crouch(false);
        _world->RunFrames(60);
        EXPECT_NEAR(HorizontalSpeed(), 0.0f, 1e-3f);
    }
    EXPECT_FLOAT_EQ(movement->GetMultiplierSideways(), 0.5f);
    EXPECT_FLOAT_EQ(movement->GetMultiplierBackwards(), 0.25f);
    EXPECT_FLOAT_EQ(movement->GetMultiplierForward(), 1.0f);
}

TEST_F(MovementTest, JumpsToItsHeightOnlyFromTheGround) {
    const float floor = Position().y;
    movement->Jump();
    // Read before another frame runs, so it is the same game time that Jump recorded.
    const float jumpedAt = float(Time::GameTime());
    EXPECT_TRUE(movement->IsJumping());
    EXPECT_FLOAT_EQ(movement->GetLastJumpTime(), jumpedAt);
    float highest = floor;
    _world->Frame();
    movement->Jump();  // in the air: refused
    // Rising 1.2 m against a gravity of 20 takes a take-off speed of sqrt(2 * 20 * 1.2), about 6.9
    // m/s, and a flight of about 0.7 s. That is some 42 frames at 60 per second, so 90 frames
    // include the landing.
    for (int i = 0; i < 90; ++i) {
        _world->Frame();
        highest = std::max(highest, Position().y);
    }
    EXPECT_NEAR(highest - floor, 1.2f, 0.08f);
    EXPECT_TRUE(movement->IsGrounded());
    EXPECT_FALSE(movement->IsJumping());
    // Still the time of the first jump: the refused one must not touch it.
    EXPECT_FLOAT_EQ(movement->GetLastJumpTime(), jumpedAt);
    EXPECT_NEAR(Position().y, floor, 0.05f);
}

TEST_F(MovementTest, StepsComeAtTheWalkingPaceOnTheGroundAndOnceOnLanding) {
    // Later counts are compared with this one, so steps made while settling in SetUp do not
    // matter.
    const int before = movement->StepCount();
    _world->RunFrames(60);
    EXPECT_EQ(movement->StepCount(), before) << "standing still makes no steps";
    // 4 m/s for 2 s after an eased start: a little under 8 m, three steps of 2.2 m.
    character->movement = {0, 1};
    _world->RunFrames(120);
    character->movement = {0, 0};
    // Lets the player come to a stop, so the jump below is on the spot and adds no walking
    // distance. The one further step can then come only from the landing.
    _world->RunFrames(30);
    EXPECT_EQ(movement->StepCount() - before, 3);
    movement->Jump();
    _world->RunFrames(90);
    EXPECT_EQ(movement->StepCount() - before, 4) << "the landing";
}

TEST_F(MovementTest, CrouchingShrinksTheCapsuleSmoothlyWithTheFeetOnTheFloor) {
    movement->Crouch(true);
    _world->Frame();
    // After one frame the height must lie strictly between 1.8 and 1.0, which rules out both a
    // crouch that has not begun and one that snaps.
    EXPECT_LT(controller->Height(), 1.8f);
    EXPECT_GT(controller->Height(), 1.0f) << "not at once";
    _world->RunFrames(30);
    EXPECT_FLOAT_EQ(controller->Height(), 1.0f);
    // The centre drops with the height, from 0.9 to 0.5. Half of 1.0 below 0.5 is still 0, so the
    // capsule's bottom stays at the feet.
    EXPECT_FLOAT_EQ(controller->Center().y, 0.5f);
    EXPECT_TRUE(movement->IsCrouching());
    EXPECT_NEAR(Position().y, 0.0f, 0.05f);
    movement->TryToggleCrouch();
    _world->RunFrames(30);
    EXPECT_FALSE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(controller->Height(), 1.8f);
    EXPECT_FLOAT_EQ(controller->Center().y, 0.9f);
}

TEST_F(MovementTest, StaysCrouchedUnderACeilingUntilThereIsRoom) {
    controller->SetEnabled(false);
    // Placed 3 m before the ceiling's near edge at z = -3, in the open, so the player has to walk
    // in crouched.
    movement->GetTransform().SetPosition({10, 0, -6});
    controller->SetEnabled(true);
    movement->Crouch(true);
    character->movement = {0, 1};
    // 180 frames are 3 s, and at the crouching speed of 2 m/s that is about 6 m, from z = -6 to
    // about 0.
    _world->RunFrames(180);  // under the ceiling (its underside at 1.5 m) around z = 0
    character->movement = {0, 0};
    _world->RunFrames(30);
    // Guards the checks below: within 2.5 of the middle, the capsule with its radius of 0.4 is
    // wholly under the slab, which ends at 3.
    ASSERT_NEAR(Position().z, 0.0f, 2.5f);
    EXPECT_FALSE(movement->CanStand());
    // The toggle asks to stand up, and the player must still be crouching 30 frames later.
    movement->TryToggleCrouch();
    _world->RunFrames(30);
    EXPECT_TRUE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(controller->Height(), 1.0f);
    character->movement = {0, 1};
    _world->RunFrames(120);  // out the far side
    character->movement = {0, 0};
    // Past 3.4 the capsule has cleared the slab's edge at 3 by its own radius, so nothing is
    // overhead when it stands up.
    ASSERT_GT(Position().z, 3.5f);
    movement->Crouch(false);
    _world->RunFrames(30);
    EXPECT_FALSE(movement->IsCrouching());
    EXPECT_FLOAT_EQ(controller->Height(), 1.8f);
}

TEST_F(KitTest, TheWeaponIsLoweredWhileTheCameraFacesSomethingCloseUnlessAimingOrFiring) {
    Scene* scene =
        LoadScene("Test", Engine::Testing::SceneOf({R"(
        {"name": "Player", "position": [0, 1, 0], "behaviours": [
          {"type": "Engine::Kit::Testing::FakeCharacter"}, {"type": "Engine::Kit::LowerWeapon", "distance": 1}],
         "children": [{"name": "Camera"}]})",
                                                    R"({"name": "Wall", "position": [0, 1, 3], "behaviours": [
          {"type": "Engine::Physics::BoxCollider", "size": [4, 4, 0.2]}]})"}));
    auto* character = Get<FakeCharacter>(scene, "Player");
    auto* lower = Get<LowerWeapon>(scene, "Player");
    // The camera is added in code and handed to the fake character, as the scene only holds a
    // plain object for it.
    character->cameraWorld = Object(scene, "Player/Camera")->AddBehaviour<Render::SceneCamera>();
    GameObject* player = Object(scene, "Player");
    struct Case {
        float z;
        bool aiming, firing, lowered;
    };
    // The wall's near face is at z = 2.9. From z = 0 it is 2.9 m away, beyond the distance of 1;
    // from 2.2 it is 0.7 m away and lowers the weapon. The last two cases keep that spot and
    // change only aiming or firing, so each alone must keep the weapon up.
    for (const Case& c : {Case{0, false, false, false}, Case{2.2f, false, false, true},
                          Case{2.2f, true, false, false}, Case{2.2f, false, true, false}}) {
        player->GetTransform().SetPosition({0, 1, c.z});
        character->aiming = c.aiming;
        character->holdingFire = c.firing;
        _world->RunFrames(2);
        EXPECT_EQ(lower->IsLowered(), c.lowered) << "at z " << c.z << " aiming " << c.aiming;
    }
}

}  // namespace
}  // namespace Engine::Kit::Test
