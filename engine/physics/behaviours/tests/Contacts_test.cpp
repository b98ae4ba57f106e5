// Collision and trigger entries reach the behaviours of both parties' objects, once per entry.
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"
#include "engine/physics/behaviours/tests/Recorder.h"

namespace Engine::Physics::Test {
namespace {

using Strings = std::vector<std::string>;

// Drops bodies onto solid colliders and triggers and checks who hears of each entry, what the
// report says, and that it comes once. The tests load a scene as JSON, let frames run, and then
// read the lists kept by the recorders on both objects. Later tests hang a reaction on a recorder
// to switch off or destroy its object in the middle of a delivery. Raw recorder pointers stay
// usable only as long as their object lives, which matters in the last test.
class ContactTest : public PhysicsSceneTest {
protected:
    ContactRecorder* Recorder(Scene* scene, const std::string& path) {
        return Get<ContactRecorder>(scene, path);
    }
};

// A bare JSON object to splice into a behaviours array. The text before it must supply the comma,
// and adding it twice puts two receivers on one object.
const std::string Recording = R"({"type": "Engine::Physics::Test::ContactRecorder"})";

TEST_F(ContactTest, ALandingReachesBothObjectsOnceWithContactsImpulseAndApproachSpeed) {
    Scene* scene = Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}, )" +
                        Recording + R"(]},
        {"name": "Ball", "position": [0, 2, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 2},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.5}, )" +
                        Recording + R"(]}]})");
    ContactRecorder* ground = Recorder(scene, "Ground");
    ContactRecorder* ball = Recorder(scene, "Ball");
    // Stops at the first entry the ball hears. It asserts rather than expects because the lines
    // below index the first element. The ball's underside starts 1.5 m up, so under ordinary
    // gravity it lands at about 5.4 m/s, well above the 4 m/s used as the bound.
    ASSERT_TRUE(_world->RunUntil([&] { return !ball->collisions.empty(); }, 120));
    EXPECT_EQ(ball->CollisionNames(), Strings{"Ground"});
    EXPECT_EQ(ground->CollisionNames(), Strings{"Ball"});

    // Refers to an entry inside the recorder's list, so it is read before more frames run and
    // could add to that list.
    const Collision& hit = ball->collisions[0].collision;
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f) << "on the ground's top face";
    EXPECT_GT(hit.contacts[0].normal.y, 0.99f) << "pointing at the ball";
    EXPECT_GT(hit.impulse.y, 2.0f * 4.0f) << "stopped a 2 kg ball falling at over 4 m/s";
    // Relative velocity is the other party's minus the receiver's own: 0 - (-5.4) gives about +5.4
    // for the ball, and the ground sees the same value negated.
    EXPECT_GT(hit.relativeVelocity.y, 4.0f) << "the ground came at the ball from below";
    EXPECT_EQ(hit.rigidbody.Get(), nullptr) << "the ground has no body";
    // With no body on the other side, the transform falls back to that of the collider's own
    // object.
    EXPECT_EQ(hit.transform.Get(), &Object(scene, "Ground")->GetTransform());
    EXPECT_EQ(hit.gameObject.Get(), Object(scene, "Ground"));
    EXPECT_EQ(hit.thisCollider.Get(), Object(scene, "Ball")->GetBehaviour<Collider>());

    // The same contact as told to the ground: normal, impulse and relative velocity change sign,
    // and the other party is now the ball, which does have a body.
    const Collision& seen = ground->collisions[0].collision;
    EXPECT_LT(seen.contacts[0].normal.y, -0.99f) << "the ground's side points at the ground";
    EXPECT_NEAR(seen.impulse.y, -hit.impulse.y, 1e-3f);
    EXPECT_EQ(seen.rigidbody.Get(), Object(scene, "Ball")->GetBehaviour<Rigidbody>());
    EXPECT_EQ(seen.transform.Get(), &Object(scene, "Ball")->GetTransform());
    EXPECT_LT(seen.relativeVelocity.y, -4.0f);

    _world->RunFrames(120);  // resting does not enter again
    EXPECT_EQ(ball->collisions.size(), 1u);
    EXPECT_EQ(ground->collisions.size(), 1u);
}

TEST_F(ContactTest, AChildCollidersContactReportsOnItsObjectAndOnTheBodysObject) {
    Scene* scene = Load(R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}, )" +
                        Recording + R"(]},
        {"name": "Cart", "position": [0, 1.5, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"}, )" +
                        Recording + R"(],
         "children": [
            {"name": "Bumper", "position": [0, -0.5, 0], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [2, 0.5, 1]}, )" +
                        Recording + R"(]},
            {"name": "Mast", "position": [0, 1, 0], "behaviours": [)" +
                        Recording + R"(]}]}]})");
    // Paths name children through their parent. The cart has a body but no collider of its own,
    // the bumper has only a collider, and the mast has neither.
    ContactRecorder* cart = Recorder(scene, "Cart");
    ContactRecorder* bumper = Recorder(scene, "Cart/Bumper");
    ContactRecorder* mast = Recorder(scene, "Cart/Mast");
    ASSERT_TRUE(_world->RunUntil([&] { return !cart->collisions.empty(); }, 120));
    // Lets the cart settle after the first touch, so that the height check below reads a resting
    // pose.
    _world->RunFrames(30);
    EXPECT_EQ(cart->CollisionNames(), Strings{"Ground"});
    EXPECT_EQ(bumper->CollisionNames(), Strings{"Ground"});
    EXPECT_TRUE(mast->collisions.empty()) << "an object without the touching collider hears nothing";
    // The cart hears of the contact through its body, yet the touching collider named is the
    // bumper's.
    EXPECT_EQ(cart->collisions[0].collision.thisCollider.Get(),
              Object(scene, "Cart/Bumper")->GetBehaviour<Collider>());
    const Collision& seen = Recorder(scene, "Ground")->collisions.at(0).collision;
    EXPECT_EQ(seen.gameObject.Get(), Object(scene, "Cart/Bumper")) << "the collider's own object";
    EXPECT_EQ(seen.transform.Get(), &Object(scene, "Cart")->GetTransform()) << "the body's transform";
    EXPECT_EQ(seen.rigidbody.Get(), Object(scene, "Cart")->GetBehaviour<Rigidbody>());
    // The bumper hangs 0.5 below the cart and is 0.5 high, so its underside is 0.75 below the
    // cart's origin.
    EXPECT_NEAR(Object(scene, "Cart")->GetTransform().Position().y, 0.75f, 0.02f)
        << "the body rests on its child collider";
}

TEST_F(ContactTest, ATriggerToggledAtRunTimeLetsThingsThroughAndReportsEachEntryOnce) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Hatch", "position": [0, 2, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "size": [4, 0.2, 4]}, )" +
                        Recording + R"(]},
        {"name": "Ball", "position": [0, 3, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.25}, )" +
                        Recording + R"(]}]})");
    ContactRecorder* hatch = Recorder(scene, "Hatch");
    ContactRecorder* ball = Recorder(scene, "Ball");
    Transform& ballAt = Object(scene, "Ball")->GetTransform();
    // The hatch's top is at 2 + 0.1 = 2.1, and the ball's radius of 0.25 puts its resting centre
    // at 2.35.
    _world->RunFrames(90);
    EXPECT_EQ(ball->CollisionNames(), Strings{"Hatch"});
    EXPECT_NEAR(ballAt.Position().y, 2.35f, 0.02f) << "resting on the closed hatch";
    EXPECT_TRUE(ball->triggers.empty());

    // The ball is already touching the hatch when it turns into a trigger. That counts as one new
    // entry of the trigger kind, heard on both sides, and the fall through it must not add
    // another.
    Object(scene, "Hatch")->GetBehaviour<Collider>()->SetTrigger(true);
    _world->RunFrames(90);
    EXPECT_EQ(hatch->triggers, Strings{"Ball"});
    EXPECT_EQ(ball->triggers, Strings{"Hatch"});
    EXPECT_EQ(ball->CollisionNames(), (Strings{"Hatch", "Ground"})) << "fell through onto the ground";
    EXPECT_NEAR(ballAt.Position().y, 0.25f, 0.02f);

    // Back to solid and up through it again: a trigger entry only where it is a trigger.
    Object(scene, "Hatch")->GetBehaviour<Collider>()->SetTrigger(false);
    // At 2.6 the ball's underside is 0.25 clear of the hatch, so it drops back on and makes a
    // fresh collision entry. It is placed there directly and does not pass through the hatch on
    // the way up.
    Object(scene, "Ball")->GetBehaviour<Rigidbody>()->SetPosition({0, 2.6f, 0});
    _world->RunFrames(60);
    EXPECT_EQ(ball->triggers.size(), 1u);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(ball->CollisionNames(), (Strings{"Hatch", "Ground", "Hatch"}));
}

TEST_F(ContactTest, OnlyActiveEnabledBehavioursHearAndAReceiverMayDeactivateItsObject) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Zone", "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
            )" + Recording +
                        "," + Recording + R"(]},
        {"name": "Ball", "position": [0, 3, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.25},
            {"type": "Engine::Physics::Test::ContactRecorder", "enabled": false}]}]})");
    // Both recorders sit on one object, so they are fetched as a list. The test relies on the
    // first in the list also being the first to be told.
    std::vector<ContactRecorder*> zone = Object(scene, "Zone")->GetBehaviours<ContactRecorder>();
    ASSERT_EQ(zone.size(), 2u);
    // The lookup returns the recorder although it starts disabled, which lets the test enable it
    // later.
    ContactRecorder* ball = Recorder(scene, "Ball");
    // The first receiver switches the zone off: the second one on that object must not hear it.
    zone[0]->react = [&](const Collision*, Collider*) { zone[0]->GetGameObject().SetActive(false); };
    // The zone reaches up to y = 1, so the ball enters it before landing. With the zone gone it
    // still comes to rest on the ground, at its radius of 0.25.
    _world->RunFrames(60);
    EXPECT_EQ(zone[0]->triggers, Strings{"Ball"});
    EXPECT_TRUE(zone[1]->triggers.empty());
    EXPECT_TRUE(ball->triggers.empty()) << "a disabled behaviour hears nothing";
    EXPECT_NEAR(Object(scene, "Ball")->GetTransform().Position().y, 0.25f, 0.01f);

    // Enabled again, and the zone switches itself off again on entry: the ball still hears of the entry
    // that happened, whatever the zone did about it first.
    ball->SetEnabled(true);
    // The ball lies inside the zone's volume by now, so switching the zone on creates an overlap
    // without any movement. The reaction set earlier is still in place and switches it off again.
    Object(scene, "Zone")->SetActive(true);
    _world->RunFrames(5);
    EXPECT_EQ(ball->triggers, Strings{"Zone"}) << "reappearing around the ball is a new entry";
    EXPECT_EQ(zone[0]->triggers, (Strings{"Ball", "Ball"}));
    EXPECT_FALSE(Object(scene, "Zone")->ActiveSelf());
}

TEST_F(ContactTest, AnObjectDestroyedByTheFirstReceiverHearsNoMoreOfThatEntry) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Zone", "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "isTrigger": true, "size": [4, 2, 4]},
            )" + Recording +
                        "," + Recording + R"(]},
        {"name": "Ball", "position": [0, 3, 0], "behaviours": [
            {"type": "Engine::Physics::Rigidbody"},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.25}]}]})");
    std::vector<ContactRecorder*> zone = Object(scene, "Zone")->GetBehaviours<ContactRecorder>();
    ASSERT_EQ(zone.size(), 2u);
    // A Ref reads as empty once its object is freed, so it can be tested after the run, unlike a
    // raw pointer.
    Ref<GameObject> zoneObject(Object(scene, "Zone"));
    // Counted in local variables because the recorders are freed along with the zone, and their
    // own lists cannot be read after the run.
    int firstHeard = 0, secondHeard = 0;
    zone[0]->react = [&](const Collision*, Collider*) {
        ++firstHeard;
        Destroy(zoneObject.Get());  // freed at the end of the frame, silent from now on
    };
    zone[1]->react = [&](const Collision*, Collider*) { ++secondHeard; };
    // Runs past the end of the frame in which the zone is destroyed, so the zone pointers must not
    // be used from here on.
    _world->RunFrames(60);
    EXPECT_EQ(firstHeard, 1);
    EXPECT_EQ(secondHeard, 0) << "a receiver on an object being destroyed hears nothing more";
    EXPECT_FALSE(zoneObject);
}

}  // namespace
}  // namespace Engine::Physics::Test
