/*
 * Checks which collision and trigger events World reports, and how layers decide which colliders
 * meet. The event lists describe the latest Step, so counting tests advance one step at a time and
 * read the lists after each. A touching pair is reported twice, with self and other swapped, and
 * the helpers here match that ordered pair of colliders. The trigger fixture turns gravity off, so
 * a body there moves only as its test directs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/World.h"
#include "engine/physics/tests/Scene.h"

namespace Engine::Physics {
namespace {

using namespace TestScene;

// The match depends on order: swapping the last two arguments counts the other side's events. It
// works on any list of trigger events and is used for exits as well.
int CountEnters(const std::vector<TriggerEvent>& events, ColliderId self, ColliderId other) {
    return int(std::count_if(events.begin(), events.end(), [&](const TriggerEvent& e) {
        return e.self.collider == self && e.other.collider == other;
    }));
}

// The result points into the given list, so it must not be kept longer than that list. It is null
// when the pair is absent.
const CollisionEvent* FindCollision(const std::vector<CollisionEvent>& events, ColliderId self,
                                    ColliderId other) {
    for (const CollisionEvent& e : events)
        if (e.self.collider == self && e.other.collider == other) return &e;
    return nullptr;
}

/// Counts trigger enters per (self, other) over a run.
struct TriggerLog {
    int triggerSide = 0;
    int otherSide = 0;
    int exits = 0;
    // Call this exactly once after each Step. A second call would count the same events again, and
    // a skipped one would lose them. Exits are counted from the trigger's side only.
    void Read(const World& world, ColliderId trigger, ColliderId other) {
        triggerSide += CountEnters(world.TriggerEnters(), trigger, other);
        otherSide += CountEnters(world.TriggerEnters(), other, trigger);
        exits += CountEnters(world.TriggerExits(), trigger, other);
    }
};

TEST(CollisionEvents, EnterIsReportedOnceFromBothSidesWithTheLandingImpulse) {
    World world;
    const ColliderId ground = AddGround(world, 0, 11);
    const float mass = 2.0f, dropHeight = 2.0f;
    const BodyId box = AddBody(world, BodyType::Dynamic, {0.0f, 0.5f + dropHeight, 0.0f},
                               Shape::Box(Vector3(0.5f)), 0, mass, 22);
    const ColliderId boxCollider = world.Colliders(box).front();

    int enters = 0;
    CollisionEvent boxSide, groundSide;
    // The 2 m drop takes about 0.64 s of these three seconds. The rest is spent lying on the
    // ground, where continued contact must not produce another enter.
    for (int i = 0; i < 180; ++i) {
        world.Step(Dt);
        for (const CollisionEvent& e : world.CollisionEnters()) {
            if (e.self.collider == boxCollider && e.other.collider == ground) {
                ++enters;
                // The event is copied because the list it sits in is replaced by the next Step.
                boxSide = e;
            }
            if (e.self.collider == ground && e.other.collider == boxCollider) groundSide = e;
        }
    }
    ASSERT_EQ(enters, 1);
    EXPECT_EQ(boxSide.self.body, box);
    EXPECT_EQ(boxSide.self.bodyUser, 22u);
    EXPECT_EQ(boxSide.other.colliderUser, 11u);
    // The ground collider has no body, so it is recognised by its collider handle or user value.
    EXPECT_TRUE(boxSide.other.body.IsNull());
    EXPECT_EQ(groundSide.other.collider, boxCollider);

    // Falling 2 m gives about 6.3 m/s; stopping 2 kg takes about 12.5 N·s, pushing the box up.
    const float expected = mass * std::sqrt(2.0f * 9.81f * dropHeight);
    // The expected impulse is 2 * 6.26 = 12.5, so the accepted range is about 8.8 to 16.3.
    EXPECT_GT(boxSide.impulse.y, 0.7f * expected);
    EXPECT_LT(boxSide.impulse.y, 1.3f * expected);
    // Each event is told from the side of self: the impulse is the one acting on self, and the
    // normals point toward self. Both therefore change sign between the two events.
    EXPECT_NEAR(groundSide.impulse.y, -boxSide.impulse.y, 1e-4f);
    ASSERT_FALSE(boxSide.contacts.empty());
    for (const ContactPoint& cp : boxSide.contacts) {
        EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f);  // from the ground toward the box
        EXPECT_NEAR(cp.point.y, 0.0f, 0.05f);
    }
    EXPECT_NEAR(groundSide.contacts.front().normal.y, -1.0f, 1e-3f);
}

TEST(CollisionEvents, ExitThenEnterAgainWhenABodyBouncesOff) {
    World world;
    const ColliderId ground = AddGround(world);
    const BodyId ball = AddBody(world, BodyType::Dynamic, {0.0f, 0.5f, 0.0f}, Shape::Sphere(0.5f));
    const ColliderId ballCollider = world.Colliders(ball).front();
    // The ball starts in contact with the ground, so its first enter passes here, before counting
    // begins.
    Simulate(world, 30);
    int enters = 0, exits = 0;
    // Thrown up at 5 m/s, the ball is in the air for 2 * 5 / 9.81, or about 1.02 s. The 120 steps
    // cover leaving the ground and landing again.
    world.SetLinearVelocity(ball, {0.0f, 5.0f, 0.0f});
    for (int i = 0; i < 120; ++i) {
        world.Step(Dt);
        if (FindCollision(world.CollisionEnters(), ballCollider, ground)) ++enters;
        if (FindCollision(world.CollisionExits(), ballCollider, ground)) ++exits;
    }
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(enters, 1);
}

TEST(CollisionEvents, NoEventsBetweenStaticAndKinematicColliders) {
    World world;
    AddGround(world);
    // The box's underside is at 0.2 - 0.5 = -0.3, so it does overlap the ground. Only the kinds of
    // collider keep the pair silent.
    AddBody(world, BodyType::Kinematic, {0.0f, 0.2f, 0.0f}, Shape::Box(Vector3(0.5f)));
    Simulate(world, 5);
    EXPECT_TRUE(world.CollisionEnters().empty());
}

// --- triggers ---------------------------------------------------------------------------------

struct TriggerFixture : ::testing::Test {
    World world;
    ColliderId trigger;
    void SetUp() override {
        world.SetGravity({0.0f, 0.0f, 0.0f});
        // The zone spans z = 4 to 6 and y = 0 to 2. It carries the user value 7, which the test on
        // user values looks for.
        trigger = AddStaticBox(world, {0.0f, 1.0f, 5.0f}, {1.0f, 1.0f, 1.0f}, 0, true, 7);
    }
};

TEST_F(TriggerFixture, DynamicBodyPassingThroughEntersOnceAndExitsOnce) {
    const BodyId ball = AddBody(world, BodyType::Dynamic, {0.0f, 1.0f, 0.0f}, Shape::Sphere(0.25f));
    const ColliderId ballCollider = world.Colliders(ball).front();
    // In 2.5 s the ball covers about 12.5 m. It touches the zone when its centre is at 3.75 and
    // leaves it at 6.25.
    world.SetLinearVelocity(ball, {0.0f, 0.0f, 5.0f});
    TriggerLog log;
    for (int i = 0; i < 150; ++i) {
        world.Step(Dt);
        log.Read(world, trigger, ballCollider);
    }
    EXPECT_GT(world.GetPose(ball).position.z, 8.0f);  // it went through: triggers do not block
    EXPECT_EQ(log.triggerSide, 1);
    EXPECT_EQ(log.otherSide, 1);
    EXPECT_EQ(log.exits, 1);
}

TEST_F(TriggerFixture, KinematicBodyMovedByPoseEntersOncePerEntry) {
    const BodyId mover = AddBody(world, BodyType::Kinematic, {0.0f, 1.0f, 0.0f}, Shape::Box(Vector3(0.25f)));
    const ColliderId moverCollider = world.Colliders(mover).front();
    TriggerLog log;
    // Moves in 40 equal parts, 0.125 each over 5 m. The loop also runs for i = 0, which repeats
    // the start pose, so consecutive walks join without a jump.
    auto walk = [&](float fromZ, float toZ) {
        for (int i = 0; i <= 40; ++i) {
            world.MoveKinematic(mover, PoseAt({0.0f, 1.0f, fromZ + (toZ - fromZ) * float(i) / 40.0f}));
            world.Step(Dt);
            log.Read(world, trigger, moverCollider);
        }
    };
    walk(0.0f, 5.0f);  // into the middle, and stay a while
    // Staying inside without moving must not add further enters.
    for (int i = 0; i < 20; ++i) {
        world.Step(Dt);
        log.Read(world, trigger, moverCollider);
    }
    EXPECT_EQ(log.triggerSide, 1);
    walk(5.0f, 0.0f);  // out
    walk(0.0f, 5.0f);  // and in again
    EXPECT_EQ(log.triggerSide, 2);
    EXPECT_EQ(log.otherSide, 2);
    // The mover ends inside the zone, so two entries go with a single exit.
    EXPECT_EQ(log.exits, 1);
}

TEST_F(TriggerFixture, TeleportedKinematicBodyIsSeenAtItsNewPlace) {
    const BodyId mover = AddBody(world, BodyType::Kinematic, {0.0f, 1.0f, 0.0f}, Shape::Box(Vector3(0.25f)));
    world.Step(Dt);
    // The first Step saw the body outside. This jump skips the way between, so the enter has to
    // come from where it now stands.
    world.SetPose(mover, PoseAt({0.0f, 1.0f, 5.0f}));
    world.Step(Dt);
    EXPECT_EQ(CountEnters(world.TriggerEnters(), trigger, world.Colliders(mover).front()), 1);
}

TEST_F(TriggerFixture, CharacterWalkingInEntersOnce) {
    AddGround(world);
    CharacterDesc desc;
    desc.position = {0.0f, 0.92f, 0.0f};
    const CharacterId player = world.CreateCharacter(desc);
    // A character has a collider of its own, and trigger events refer to it by that handle.
    const ColliderId capsule = world.CharacterCollider(player);
    TriggerLog log;
    for (int i = 0; i < 100; ++i) {
        world.MoveCharacter(player, {0.0f, 0.0f, 0.05f});
        world.Step(Dt);
        log.Read(world, trigger, capsule);
    }
    // 100 moves of 0.05 give exactly 5.0, so the zone took nothing from the motion.
    EXPECT_NEAR(world.CharacterPosition(player).z, 5.0f, 0.01f);  // walked straight through
    EXPECT_EQ(log.triggerSide, 1);
    EXPECT_EQ(log.otherSide, 1);
}

TEST_F(TriggerFixture, EventsNameTheCharacterAndBothUserValues) {
    CharacterDesc desc;
    desc.position = {0.0f, 1.0f, 5.0f};
    desc.userValue = 99;
    const CharacterId player = world.CreateCharacter(desc);
    world.Step(Dt);
    // The character was created inside the zone, so the first Step already reports the pair, once
    // from each side.
    ASSERT_EQ(world.TriggerEnters().size(), 2u);
    for (const TriggerEvent& e : world.TriggerEnters()) {
        // The two events list the parties in opposite order, so they are sorted by which one is
        // the trigger.
        const Party& character = e.self.collider == trigger ? e.other : e.self;
        const Party& zone = e.self.collider == trigger ? e.self : e.other;
        EXPECT_EQ(character.character, player);
        // The character's userValue arrives in bodyUser, the field that holds a body's value for
        // ordinary bodies.
        EXPECT_EQ(character.bodyUser, 99u);
        EXPECT_EQ(zone.colliderUser, 7u);
        EXPECT_TRUE(zone.trigger);
        EXPECT_FALSE(character.trigger);
    }
}

TEST_F(TriggerFixture, StaticCollidersNeverTriggerEachOther) {
    AddStaticBox(world, {0.0f, 1.0f, 5.0f}, Vector3(0.5f));
    Simulate(world, 3);
    EXPECT_TRUE(world.TriggerEnters().empty());
}

TEST(TriggerEvents, ColliderTurnedIntoTriggerAtRunTimeStartsReporting) {
    World world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const ColliderId wall = AddStaticBox(world, {0.0f, 1.0f, 3.0f}, {2.0f, 2.0f, 0.25f});
    const BodyId ball = AddBody(world, BodyType::Dynamic, {0.0f, 1.0f, 0.0f}, Shape::Sphere(0.25f));
    world.SetLinearVelocity(ball, {0.0f, 0.0f, 4.0f});
    // At 4 m/s the ball would reach z = 4 in this second. The wall's near face at 2.75 should hold
    // its centre at about 2.5.
    Simulate(world, 60);
    EXPECT_LT(world.GetPose(ball).position.z, 3.0f);  // a solid wall stops it
    EXPECT_TRUE(world.TriggerEnters().empty());

    world.SetTrigger(wall, true);
    int enters = 0;
    // The wall took the ball's speed, so it has to be set again for the second pass.
    world.SetLinearVelocity(ball, {0.0f, 0.0f, 4.0f});
    for (int i = 0; i < 60; ++i) {
        world.Step(Dt);
        enters += CountEnters(world.TriggerEnters(), wall, world.Colliders(ball).front());
    }
    EXPECT_EQ(enters, 1);
    EXPECT_GT(world.GetPose(ball).position.z, 3.5f);  // and now it passes
}

TEST(TriggerEvents, TriggerAttachedToAMovingBodyFollowsIt) {
    World world;
    world.SetGravity({0.0f, 0.0f, 0.0f});
    const ColliderId target = AddStaticBox(world, {0.0f, 0.0f, 4.0f}, Vector3(0.5f));
    BodyDesc desc;
    desc.allowSleep = false;
    const BodyId carrier = world.CreateBody(desc);
    ColliderDesc sensor;
    sensor.shape = Shape::Sphere(0.5f);
    sensor.trigger = true;
    const ColliderId sensorId = world.CreateCollider(sensor, carrier);
    // The sensor's front reaches the target's near face at 3.5 when the carrier is at z = 3, after
    // about 60 of the 90 steps. The carrier's only collider is a trigger, so the target does not
    // hold it up.
    world.SetLinearVelocity(carrier, {0.0f, 0.0f, 3.0f});
    int enters = 0;
    for (int i = 0; i < 90; ++i) {
        world.Step(Dt);
        enters += CountEnters(world.TriggerEnters(), sensorId, target);
    }
    EXPECT_EQ(enters, 1);
    EXPECT_NEAR(world.WorldPose(sensorId).position.z, world.GetPose(carrier).position.z, 1e-4f);
}

// --- layers -----------------------------------------------------------------------------------

TEST(CollisionMatrix, KeepsTwoLayersApartUntilAllowed) {
    World world;
    const int floorLayer = 3, propLayer = 4;
    world.SetLayerName(floorLayer, "Floor");
    world.SetLayerName(propLayer, "Prop");
    world.SetLayerCollision(floorLayer, propLayer, false);
    AddGround(world, floorLayer);
    const BodyId prop = AddBox(world, {0.0f, 1.0f, 0.0f}, 0.5f, propLayer);
    // This box is on layer 0 and shows that the ground itself still works while the prop falls
    // through it.
    const BodyId other = AddBox(world, {3.0f, 1.0f, 0.0f}, 0.5f, 0);
    Simulate(world, 60);
    EXPECT_LT(world.GetPose(prop).position.y, -1.0f);  // fell through
    EXPECT_NEAR(world.GetPose(other).position.y, 0.5f, 0.02f);
    EXPECT_TRUE(world.CollisionEnters().empty());

    // This is a copy of the table. Editing it changes nothing in the world until SetLayers hands
    // it back.
    LayerTable layers = world.Layers();
    layers.SetCollision(floorLayer, propLayer, true);
    world.SetLayers(layers);
    world.SetPose(prop, PoseAt({0.0f, 1.0f, 0.0f}));
    // The prop has fallen for a second and gathered roughly 9.8 m/s, which is cleared so that it
    // drops from rest.
    world.SetLinearVelocity(prop, {0.0f, 0.0f, 0.0f});
    Simulate(world, 90);
    EXPECT_NEAR(world.GetPose(prop).position.y, 0.5f, 0.02f);
}

TEST(CollisionMatrix, LayerChangedAtRunTimeTakesEffect) {
    World world;
    world.SetLayerCollision(0, 5, false);
    AddGround(world, 0);
    const BodyId box = AddBox(world, {0.0f, 0.5f, 0.0f});
    Simulate(world, 30);
    EXPECT_NEAR(world.GetPose(box).position.y, 0.5f, 0.02f);
    // The layer belongs to the collider, not the body. The box is already resting on the ground,
    // so the change has to end an existing contact. In the 0.5 s that follow it falls about 1.2 m,
    // from 0.5 to well below zero.
    world.SetLayer(world.Colliders(box).front(), 5);
    Simulate(world, 30);
    EXPECT_LT(world.GetPose(box).position.y, 0.0f);
}

TEST(CollisionMatrix, ChildrenOfOneBodyFilterByTheirOwnLayers) {
    World world;
    world.SetLayerCollision(0, 6, false);
    AddGround(world, 0);
    // A dumbbell: one end on a layer the ground ignores sinks, the other end rests.
    BodyDesc desc;
    desc.pose.position = {0.0f, 1.0f, 0.0f};
    const BodyId bar = world.CreateBody(desc);
    ColliderDesc end;
    end.shape = Shape::Sphere(0.25f);
    end.pose.position = {-1.0f, 0.0f, 0.0f};
    const ColliderId solidEnd = world.CreateCollider(end, bar);
    // The description is reused: only the position and layer change, and the first end keeps what
    // it was created with.
    end.pose.position = {1.0f, 0.0f, 0.0f};
    end.layer = 6;
    const ColliderId ghostEnd = world.CreateCollider(end, bar);
    Simulate(world, 120);
    // The body tips: the ghost end swings below the ground while the solid end stays up at its
    // radius of 0.25. With one layer for the whole body, both ends would rest or both would fall.
    EXPECT_LT(world.WorldPose(ghostEnd).position.y, 0.0f);
    EXPECT_NEAR(world.WorldPose(solidEnd).position.y, 0.25f, 0.05f);
}

}  // namespace
}  // namespace Engine::Physics
