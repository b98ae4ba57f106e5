// The character controller in scenes: walking, ground and walls, triggers, teleports.
#include "engine/core/Log.h"
#include "engine/physics/behaviours/CharacterController.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/tests/Fixture.h"
#include "engine/physics/behaviours/tests/Recorder.h"

namespace Engine::Physics::Test {
namespace {

using Strings = std::vector<std::string>;

// Drives a capsule character through a small scene of ground, trigger and wall, and checks its
// contact reports, collision flags and teleports. SetUp builds the scene and fetches the
// controller and the two recorders that the test bodies share. Walk pairs one Move with one world
// frame, so the distance follows from speed and frame count, and the tests compare it with Z and
// with what the recorders heard.
class CharacterTest : public PhysicsSceneTest {
protected:
    void SetUp() override {
        PhysicsSceneTest::SetUp();
        // The capsule's centre is 0.9 above the object, half its height of 1.8, so the object's
        // origin lies at the feet and y = 0 means standing on the slab.
        scene = Load(R"({"objects": [)" + Ground() + R"(,
            {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0, -4], "behaviours": [
                {"type": "Engine::Physics::CharacterController", "radius": 0.4, "height": 1.8,
                 "center": [0, 0.9, 0]},
                {"type": "Engine::Physics::Test::ContactRecorder"}]},
            {"name": "Pickup", "position": [0, 1, 0], "behaviours": [
                {"type": "Engine::Physics::SphereCollider", "isTrigger": true, "radius": 0.5},
                {"type": "Engine::Physics::Test::ContactRecorder"}]},
            {"name": "Wall", "position": [0, 1, 6], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [10, 2, 1]}]}]})");
        player = Get<CharacterController>(scene, "Player");
        playerHeard = Get<ContactRecorder>(scene, "Player");
        pickupHeard = Get<ContactRecorder>(scene, "Pickup");
    }
    /// Walks at `speed` along +z for `frames` frames, with gravity.
    CollisionFlags Walk(float speed, int frames) {
        // Only the last frame's flags are returned, or None when frames is 0.
        CollisionFlags flags = CollisionFlags::None;
        for (int i = 0; i < frames; ++i) {
            // Move takes a distance, not a speed: 4 m/s for 90 frames at 1/60 s gives 6 m. The
            // constant downward part keeps pressing the feet onto the ground.
            flags = player->Move(Vector3(0, -9.81f / 60.0f, speed / 60.0f));
            _world->Frame();
        }
        return flags;
    }
    float Z() const { return player->GetTransform().Position().z; }

    Scene* scene = nullptr;
    CharacterController* player = nullptr;
    ContactRecorder* playerHeard = nullptr;
    ContactRecorder* pickupHeard = nullptr;
};

TEST_F(CharacterTest, WalkingIntoATriggerReportsItOnBothSidesOncePerEntry) {
    _world->Frame();
    Walk(4, 90);  // through the pickup at z = 0
    EXPECT_NEAR(Z(), 2.0f, 0.01f);
    EXPECT_EQ(playerHeard->triggers, Strings{"Pickup"});
    EXPECT_EQ(pickupHeard->triggers, Strings{"Player"});
    EXPECT_TRUE(playerHeard->collisions.empty()) << "a character meets no dynamic body here";
    // Goes from z = 2 back to the pickup's centre, which is the second entry.
    Walk(-4, 30);  // back in
    EXPECT_NEAR(Z(), 0.0f, 0.01f);
    Walk(0, 60);  // standing inside does not repeat the entry
    Walk(-4, 60);
    EXPECT_NEAR(Z(), -4.0f, 0.01f);
    EXPECT_EQ(pickupHeard->triggers, (Strings{"Player", "Player"}));
    EXPECT_EQ(pickupHeard->triggers.size(), playerHeard->triggers.size());
}

TEST_F(CharacterTest, StandsOnTheGroundStopsAtWallsAndReportsItsVelocity) {
    const CollisionFlags flags = Walk(0, 5);
    EXPECT_TRUE(player->IsGrounded());
    EXPECT_TRUE(Any(flags, CollisionFlags::Below));
    EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 0.05f) << "feet on the ground";

    Walk(6, 20);
    EXPECT_NEAR(player->Velocity().z, 6.0f, 0.01f);
    // From z = -2 these 12 m would end at z = 10, so the wall has to cut the walk short. Its near
    // face is at 5.5, and the radius of 0.4 leaves the centre at 5.1.
    const CollisionFlags atWall = Walk(6, 120);
    EXPECT_TRUE(Any(atWall, CollisionFlags::Sides));
    EXPECT_NEAR(Z(), 6.0f - 0.5f - 0.4f, 0.05f) << "stopped at the wall's face";
    EXPECT_NEAR(player->Velocity().z, 0.0f, 0.01f);
}

TEST_F(CharacterTest, DisableMoveEnableTeleportsWithoutTouchingWhatLiesBetween) {
    Walk(0, 3);
    GameObject& body = player->GetGameObject();
    player->SetEnabled(false);
    {
        Log::Capture log;
        EXPECT_EQ(player->Move({0, 0, 1}), CollisionFlags::None) << "no moving while disabled";
        EXPECT_TRUE(log.Contains(Log::Level::Error, "\"Player\" was asked to move while disabled"));
    }
    body.GetTransform().SetPosition({0, 0, 4});
    player->SetEnabled(true);
    _world->RunFrames(3);
    EXPECT_TRUE(pickupHeard->triggers.empty()) << "the jump skipped the pickup";
    // The ray passes straight through the pickup's place, so the mask limits it to the player's
    // layer. The capsule's near side is at 4 - 0.4 = 3.6.
    const auto hit = Raycast({0, 1, -8}, {0, 0, 1}, 20, Layers::Mask({"Player"}));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 3.6f, 0.03f) << "queries find the capsule at its new place";
    EXPECT_EQ(hit->collider.Get(), player);

    // Moving the transform of an enabled controller teleports it too.
    body.GetTransform().SetPosition({0, 0, -4});
    // This short walk ends well before the pickup, so an entry could only come from sweeping the
    // jump from z = 4 to -4.
    Walk(2, 10);
    EXPECT_NEAR(Z(), -4.0f + 20.0f / 60.0f, 0.01f);
    EXPECT_TRUE(pickupHeard->triggers.empty());
}

}  // namespace
}  // namespace Engine::Physics::Test
