/*
 * Drives a capsule character through World and checks how it stands, falls, slides, climbs, pushes
 * out of overlaps and drops out of queries when disabled. The fixture puts the player on the
 * ground, and its walking helpers turn a horizontal distance per frame into one MoveCharacter with
 * gravity followed by one Step. The fall speed is the state carried from frame to frame. Movement
 * arguments are metres per call, not speeds, so 60 frames of 0.1 ask for 6 m.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/TriangleMesh.h"
#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

// Skin is the gap kept between the capsule and a surface it rests against, so it appears in the
// expected stopping distances.
constexpr float Radius = 0.4f, Height = 1.8f, Skin = 0.02f;
constexpr float StandingY = 0.5f * Height + Skin;  // centre height when standing on y = 0

struct CharacterFixture : ::testing::Test {
    World world;
    CharacterId player;
    // Downward speed in metres per second, positive while falling.
    float fallSpeed = 0.0f;

    void SetUp() override {
        AddGround(world);
        CharacterDesc desc;
        desc.position = {0.0f, StandingY, 0.0f};
        desc.radius = Radius;
        desc.height = Height;
        desc.skin = Skin;
        desc.stepHeight = 0.3f;
        desc.maxSlope = 45.0f;
        player = world.CreateCharacter(desc);
    }

    /// One frame of walking with simple gravity, as a movement script would do it.
    MoveResult Walk(const Vector3& horizontal) {
        // On the ground a steady 1 m/s presses the capsule down by 1/60 m per move, so the move
        // still meets the floor. In the air the speed grows by about 0.16 each frame. The grounded
        // state read here is the one left by the previous move or teleport.
        fallSpeed = world.IsGrounded(player) ? 1.0f : fallSpeed + 9.81f * Dt;
        const MoveResult r = world.MoveCharacter(player, horizontal + Vector3(0.0f, -fallSpeed * Dt, 0.0f));
        world.Step(Dt);
        return r;
    }
    // Returns the result of the last frame only, so flags such as hitWall say nothing about
    // earlier frames. With zero frames it is a default MoveResult.
    MoveResult WalkFor(int frames, const Vector3& perFrame) {
        MoveResult r;
        for (int i = 0; i < frames; ++i)
            r = Walk(perFrame);
        return r;
    }
};

TEST_F(CharacterFixture, StandsGroundedOnTheFloor) {
    const MoveResult r = WalkFor(10, Vector3(0.0f));
    EXPECT_TRUE(r.grounded);
    EXPECT_FALSE(r.hitWall);
    EXPECT_NEAR(world.CharacterPosition(player).y, StandingY, 0.005f);
}

TEST_F(CharacterFixture, FallsAndLandsGrounded) {
    world.TeleportCharacter(player, {0.0f, 4.0f, 0.0f});
    // The teleport alone has to clear the grounded state, since no move has run yet.
    EXPECT_FALSE(world.IsGrounded(player));
    MoveResult r = Walk(Vector3(0.0f));
    EXPECT_FALSE(r.grounded);
    // The fall of 4 - 0.92 = 3.08 m takes about 48 frames, so 90 leave time to land and stand.
    r = WalkFor(90, Vector3(0.0f));
    EXPECT_TRUE(r.grounded);
    EXPECT_NEAR(r.position.y, StandingY, 0.005f);
}

TEST_F(CharacterFixture, StopsAtAWallAndSlidesAlongIt) {
    AddStaticBox(world, {0.0f, 1.5f, 3.0f}, {5.0f, 1.5f, 0.25f});
    MoveResult r = WalkFor(60, {0.0f, 0.0f, 0.1f});
    EXPECT_TRUE(r.hitWall);
    EXPECT_FALSE(r.hitCeiling);
    // The wall's front face is at 3 - 0.25 = 2.75, which puts the centre at 2.75 - 0.4 - 0.02 =
    // 2.33, although 6 m were asked for.
    EXPECT_NEAR(r.position.z, 2.75f - Radius - Skin, 0.01f);
    EXPECT_TRUE(r.grounded);
    // Pushing diagonally into it keeps the sideways part.
    r = WalkFor(20, {0.05f, 0.0f, 0.05f});
    // All of the sideways motion survives: 20 * 0.05 = 1.0.
    EXPECT_NEAR(r.position.x, 1.0f, 0.02f);
    EXPECT_NEAR(r.position.z, 2.75f - Radius - Skin, 0.01f);
}

TEST_F(CharacterFixture, StopsInACornerWithoutJitter) {
    AddStaticBox(world, {0.0f, 1.5f, 3.0f}, {5.0f, 1.5f, 0.25f});
    AddStaticBox(world, {2.0f, 1.5f, 0.0f}, {0.25f, 1.5f, 5.0f});
    // This asks for 4.8 m along both axes, while the walls leave only 1.33 in x and 2.33 in z. The
    // ten extra pushes further down must then move the player by less than 3 mm.
    WalkFor(60, {0.08f, 0.0f, 0.08f});
    const Vector3 settled = world.CharacterPosition(player);
    EXPECT_NEAR(settled.x, 1.75f - Radius - Skin, 0.01f);
    EXPECT_NEAR(settled.z, 2.75f - Radius - Skin, 0.01f);
    WalkFor(10, {0.08f, 0.0f, 0.08f});
    EXPECT_LT(glm::length(world.CharacterPosition(player) - settled), 0.003f);
}

struct StepCase {
    float height;
    bool climbs;
};

TEST_F(CharacterFixture, ClimbsStepsUpToTheStepOffsetOnly) {
    // The step height is 0.3, so 0.25 and 0.35 bracket the limit from both sides.
    const StepCase cases[] = {{0.1f, true}, {0.25f, true}, {0.35f, false}, {0.6f, false}};
    float x = -8.0f;
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.height);
        // The box runs from z = 2 to 6, and 50 frames of 0.1 end at z = 5 on top of it. Reaching
        // the full 5.0 shows that climbing costs no forward distance. Steps from earlier cases
        // stay in the world, 4 m apart.
        AddStaticBox(world, {x, 0.5f * c.height, 4.0f}, {0.9f, 0.5f * c.height, 2.0f});
        world.TeleportCharacter(player, {x, StandingY, 0.0f});
        const MoveResult r = WalkFor(50, {0.0f, 0.0f, 0.1f});
        EXPECT_TRUE(r.grounded);
        if (c.climbs) {
            EXPECT_NEAR(r.position.y, StandingY + c.height, 0.01f);
            EXPECT_NEAR(r.position.z, 5.0f, 0.01f);
        } else {
            // Stopped at the ledge (its rounded bottom may touch the edge before the side does).
            EXPECT_NEAR(r.position.y, StandingY, 0.01f);
            EXPECT_LT(r.position.z, 2.0f - Radius + 0.005f);
            // The lower bound shows that the player walked up to the ledge instead of stopping
            // short.
            EXPECT_GT(r.position.z, 1.45f);
        }
        x += 4.0f;
    }
}

TEST_F(CharacterFixture, WalksDownStepsStayingGrounded) {
    AddStaticBox(world, {0.0f, 0.1f, 2.0f}, {2.0f, 0.1f, 1.0f});  // a 0.2 m platform from z = 1 to 3
    world.TeleportCharacter(player, {0.0f, StandingY + 0.2f, 2.0f});
    WalkFor(3, Vector3(0.0f));
    int airborne = 0;
    // The walk goes from z = 2 to 5 and leaves the platform at 3. Gravity moves a grounded player
    // only 1/60 m per frame, so staying grounded over a 0.2 m drop means the move itself has to
    // follow the step down.
    for (int i = 0; i < 30; ++i)
        if (!Walk({0.0f, 0.0f, 0.1f}).grounded) ++airborne;
    EXPECT_EQ(airborne, 0);
    EXPECT_NEAR(world.CharacterPosition(player).y, StandingY, 0.01f);
}

/// A ramp rising along +z from z = 2 at `degrees`.
void AddRamp(World& world, float x, float degrees) {
    const float length = 6.0f, rise = length * std::tan(degrees * Math::Deg2Rad);
    auto mesh = TriangleMesh::Create(
        {{x - 1.5f, 0, 2}, {x + 1.5f, 0, 2}, {x + 1.5f, rise, 2 + length}, {x - 1.5f, rise, 2 + length}},
        {0, 1, 2, 0, 2, 3}, "ramp");
    ColliderDesc desc;
    desc.shape = Shape::Mesh(mesh);
    world.CreateCollider(desc);
}

TEST_F(CharacterFixture, WalksUpGentleSlopesButNotSteepOnes) {
    AddRamp(world, -4.0f, 30.0f);
    AddRamp(world, 4.0f, 60.0f);

    world.TeleportCharacter(player, {-4.0f, StandingY, 0.0f});
    // Of the 4 m asked for, the last 2 are on the ramp and rise 2 * tan(30°) = 1.15. The slope is
    // below the 45 degree limit and must not shorten the horizontal distance.
    MoveResult r = WalkFor(40, {0.0f, 0.0f, 0.1f});
    EXPECT_TRUE(r.grounded);
    EXPECT_GT(r.position.z, 3.9f);
    EXPECT_GT(r.position.y, StandingY + 1.0f);

    world.TeleportCharacter(player, {4.0f, StandingY, 0.0f});
    r = WalkFor(40, {0.0f, 0.0f, 0.1f});
    // At 60 degrees the ramp is over the limit. The rounded bottom may ride up a little at the
    // foot, but no further.
    EXPECT_LT(r.position.y, StandingY + 0.15f);
    EXPECT_LT(r.position.z, 2.0f);
}

TEST_F(CharacterFixture, JumpingIntoACeilingStopsUnderIt) {
    AddStaticBox(world, {0.0f, 2.75f, 0.0f}, {2.0f, 0.25f, 2.0f});  // underside at 2.5
    WalkFor(3, Vector3(0.0f));
    // MoveCharacter is called directly, so no gravity is mixed in. The capsule's top is at 1.82
    // and the ceiling at 2.5, leaving 0.66 of the requested 2.0 after the skin.
    const MoveResult r = world.MoveCharacter(player, {0.0f, 2.0f, 0.0f});
    EXPECT_TRUE(r.hitCeiling);
    EXPECT_FALSE(r.grounded);
    EXPECT_NEAR(r.position.y, 2.5f - 0.5f * Height - Skin, 0.01f);
}

TEST_F(CharacterFixture, PushesItselfOutOfOverlaps) {
    AddStaticBox(world, {0.0f, 1.0f, 1.0f}, {2.0f, 1.0f, 0.5f});  // front face at z = 0.5
    world.TeleportCharacter(player, {0.0f, StandingY, 0.3f});     // capsule reaches z = 0.7
    // A move of zero length still has to resolve the overlap, pushing the centre back from 0.3 to
    // about 0.1.
    const MoveResult r = world.MoveCharacter(player, Vector3(0.0f));
    EXPECT_LE(r.position.z, 0.5f - Radius + 0.002f);
}

TEST_F(CharacterFixture, DisabledCharacterIsOutOfTheWorld) {
    const Vector3 from(0.0f, StandingY, -3.0f);
    EXPECT_TRUE(world.CastRay(from, {0, 0, 1}, 10.0f).has_value());
    world.SetCharacterEnabled(player, false);
    EXPECT_FALSE(world.CastRay(from, {0, 0, 1}, 10.0f).has_value());
    const MoveResult r = world.MoveCharacter(player, {0.0f, 0.0f, 1.0f});
    EXPECT_NEAR(r.position.z, 0.0f, 1e-5f);
    // Teleports while disabled land where asked once enabled again.
    world.TeleportCharacter(player, {0.0f, StandingY, 2.0f});
    world.SetCharacterEnabled(player, true);
    const std::optional<Hit> hit = world.CastRay(from, {0, 0, 1}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->party.character, player);
    // The ray starts at z = -3 and meets the capsule's near side at 2 - 0.4 = 1.6, which is 4.6
    // away.
    EXPECT_NEAR(hit->distance, 5.0f - Radius, 0.01f);
}

TEST_F(CharacterFixture, ProjectilesCollideWithTheCapsule) {
    // The surfaces meet when the ball's centre reaches z = -0.5, about 15 steps away at 10 m/s.
    // Gravity is off so that it keeps its height until then.
    const BodyId ball = AddBody(world, BodyType::Dynamic, {0.0f, 1.0f, -3.0f}, Shape::Sphere(0.1f));
    world.SetGravityEnabled(ball, false);
    world.SetLinearVelocity(ball, {0.0f, 0.0f, 10.0f});
    bool hitPlayer = false;
    for (int i = 0; i < 40 && !hitPlayer; ++i) {
        world.Step(Dt);
        for (const CollisionEvent& e : world.CollisionEnters())
            hitPlayer = hitPlayer || (e.self.body == ball && e.other.character == player);
    }
    EXPECT_TRUE(hitPlayer);
    // The ball is still on the near side, so it was blocked and not merely reported.
    EXPECT_LT(world.GetPose(ball).position.z, -Radius);
}

}  // namespace
}  // namespace Engine::Physics
