// Creating, enabling, disabling and destroying physics behaviours at any moment keeps the simulation in step
// (run under the sanitizers: nothing freed is ever touched).
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/physics/behaviours/tests/Fixture.h"
#include "engine/physics/behaviours/tests/Recorder.h"

#include <random>

namespace Engine::Physics::Test {
namespace {

using LifecycleTest = PhysicsSceneTest;

// Switches, adds and destroys bodies, colliders and whole objects between and during steps, then
// checks that the simulation still holds each live collider once. Overlap and ray queries serve as
// the outside view of the simulation, and a body's own collider list as the inside view. Several
// checks query right after a change with no frame in between, so changes must show up at once,
// while destruction takes effect only when a frame ends. Some tests finish by letting the body
// fall asleep and checking its height.
const std::string PoolScene = R"({"objects": [)" + Ground() + R"(,
    {"name": "Crate", "position": [0, 3, 0], "behaviours": [
        {"type": "Engine::Physics::Rigidbody"},
        {"type": "Engine::Physics::BoxCollider"},
        {"type": "Engine::Physics::Test::ContactRecorder"}],
     "children": [{"name": "Lid", "position": [0, 0.6, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [1, 0.2, 1]}]}]}]})";

/// How many collider behaviours a sphere around the origin finds.
size_t CollidersNearOrigin() {
    // The sphere reaches down to y = -1, so the ground slab is always part of the count.
    return OverlapSphere({0, 2, 0}, 3).size();
}

TEST_F(LifecycleTest, APooledBodyDeactivatedAndReactivatedManyTimesStaysConsistent) {
    Scene* scene = Load(PoolScene);
    GameObject* crate = Object(scene, "Crate");
    Rigidbody* body = crate->GetBehaviour<Rigidbody>();
    ContactRecorder* heard = crate->GetBehaviour<ContactRecorder>();
    _world->RunFrames(5);
    EXPECT_EQ(CollidersNearOrigin(), 3u) << "ground, crate, lid";

    for (int round = 0; round < 150; ++round) {
        crate->SetActive(false);
        // Together with the frame run in even rounds this covers each mix: a step while away, a
        // step after returning, both, or neither, as in round 1, where the crate leaves and
        // returns within the same frame.
        if (round % 3 == 0) _world->Frame();  // sometimes a step while away
        EXPECT_EQ(CollidersNearOrigin(), 1u) << "round " << round;
        // A slightly different height each time, from 1.00 to 1.06, so the body must come back at
        // the transform's new pose and not at the one it left with.
        crate->GetTransform().SetPosition({0, 1.0f + 0.01f * float(round % 7), 0});
        crate->SetActive(true);
        if (round % 2 == 0) _world->Frame();
        body->SetVelocity({0, -1, 0});
    }
    EXPECT_EQ(CollidersNearOrigin(), 3u);
    EXPECT_EQ(body->Colliders().size(), 2u) << "its own box and the lid, once each";
    // Drops the entries gathered during the toggling, so that only the final fall is judged.
    heard->collisions.clear();
    ASSERT_TRUE(_world->RunUntil([&] { return body->IsSleeping(); }, 600));
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
    // One landing may be reported at most once, however often the body was taken out and put back
    // before.
    EXPECT_LE(heard->collisions.size(), 1u);
}

TEST_F(LifecycleTest, CollidersOutliveTheirBodyAsStaticGeometryAndRejoinItWhenItReturns) {
    Scene* scene = Load(PoolScene);
    GameObject* crate = Object(scene, "Crate");
    Rigidbody* body = crate->GetBehaviour<Rigidbody>();
    _world->RunFrames(3);
    body->SetEnabled(false);
    // Exact equality is meant below: without a body, nothing may write to the transform at all.
    const Vector3 held = crate->GetTransform().Position();
    _world->RunFrames(30);
    EXPECT_EQ(crate->GetTransform().Position(), held) << "no body: nothing falls";
    // From straight above, the lid is the first thing in the way, as its top is 0.7 above the
    // crate's centre.
    auto hit = Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "Lid") << "the lid stays as static geometry";
    EXPECT_EQ(hit->rigidbody.Get(), nullptr);
    EXPECT_EQ(hit->transform.Get(), &Object(scene, "Crate/Lid")->GetTransform());

    body->SetEnabled(true);
    // Asked again without running a frame, so the colliders must have rejoined the body inside
    // SetEnabled.
    hit = Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody.Get(), body) << "back on the body";
    EXPECT_EQ(hit->transform.Get(), &crate->GetTransform()) << "a body's hit reports the body's transform";
    ASSERT_TRUE(_world->RunUntil([&] { return body->IsSleeping(); }, 600));
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f);
}

TEST_F(LifecycleTest, ABodyAddedAtRunTimeTakesTheCollidersAlreadyThere) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(,
        {"name": "Rock", "position": [0, 2, 0], "behaviours": [{"type": "Engine::Physics::SphereCollider"}]}]})");
    GameObject* rock = Object(scene, "Rock");
    _world->RunFrames(10);
    EXPECT_FLOAT_EQ(rock->GetTransform().Position().y, 2.0f);
    Rigidbody* body = rock->AddBehaviour<Rigidbody>();
    // Adding the body picks up the sphere immediately, before any step.
    EXPECT_EQ(body->Colliders().size(), 1u);
    ASSERT_TRUE(_world->RunUntil([&] { return body->IsSleeping(); }, 600));
    EXPECT_NEAR(rock->GetTransform().Position().y, 0.5f, 0.02f);
    // Only marks the body. It is freed when the next frame ends, which is why a frame runs before
    // the lookup, and the pointer must not be used after that.
    Engine::Destroy(body);
    _world->Frame();
    EXPECT_EQ(rock->GetBehaviour<Rigidbody>(), nullptr);
    auto hit = Raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->GetGameObject().Name(), "Rock") << "static again where it came to rest";
    EXPECT_EQ(hit->rigidbody.Get(), nullptr);
}

TEST_F(LifecycleTest, ReceiversMayDestroyOrDeactivateEitherPartyWhileContactsAreDelivered) {
    Scene* scene = Load(R"({"objects": [)" + Ground(R"(,
        {"name": "Mine", "position": [0, 0.5, 0], "behaviours": [
            {"type": "Engine::Physics::BoxCollider", "isTrigger": true, "size": [3, 1, 3]},
            {"type": "Engine::Physics::Test::ContactRecorder"}]})") +
                        R"(]})");
    std::vector<GameObject*> balls;
    // Spreads the balls over a grid of three by two and staggers their heights from 2.0 to 3.5, so
    // that they enter the mine at different times. Ball 4, for example, starts at (0, 3.2, 0.5).
    for (int i = 0; i < 6; ++i) {
        GameObject* ball = GameObject::Create("Ball" + std::to_string(i));
        ball->GetTransform().SetPosition({float(i % 3) - 1.0f, 2.0f + 0.3f * float(i), float(i / 3) - 0.5f});
        ball->AddBehaviour<SphereCollider>()->SetRadius(0.2f);
        ball->AddBehaviour<Rigidbody>();
        ball->AddBehaviour<ContactRecorder>();
        balls.push_back(ball);
    }
    ContactRecorder* mine = Get<ContactRecorder>(scene, "Mine");
    int reactions = 0;
    mine->react = [&](const Collision*, Collider* other) {
        // Alternately destroy the entering ball and switch it off; every third time also the mine itself.
        ++reactions;
        // The two ways of removing a party differ: a destroyed ball exists until the frame ends,
        // while a deactivated one leaves the simulation but keeps its memory.
        if (reactions % 2) {
            Engine::Destroy(&other->GetGameObject());
        } else {
            other->GetGameObject().SetActive(false);
        }
        // Takes the receiver's own collider out and puts it back while contacts are still being
        // handed out, which may also lead to fresh entries.
        if (reactions % 3 == 0) {
            mine->GetGameObject().SetActive(false);
            mine->GetGameObject().SetActive(true);
        }
    };
    // The pointer is captured by value because the loop variable is gone by the time a contact
    // calls the lambda. Here a ball destroys its own object from inside its own callback.
    for (GameObject* ball : balls)
        ball->GetBehaviour<ContactRecorder>()->react = [ball](const Collision*, Collider* other) {
            if (other->GetGameObject().Name() == "Ground") Engine::Destroy(ball);
        };
    _world->RunFrames(120);
    // A lower bound, since switching the mine off and on can report a ball again.
    EXPECT_GE(reactions, 6);
    // Triggers are found by the overlap too, so the mine counts beside the ground. Balls that were
    // only deactivated must not show up.
    EXPECT_EQ(OverlapSphere({0, 0, 0}, 4).size(), 2u) << "only the ground and the mine are left";
}

TEST_F(LifecycleTest, RandomTogglingOfBodiesCollidersAndObjectsNeverLosesTrack) {
    Scene* scene = Load(R"({"objects": [)" + Ground() + R"(]})");
    (void)scene;
    // A fixed seed makes each run do the same toggles. The plain remainder is used because the
    // standard fixes this generator's output but not that of its distributions.
    std::mt19937 random(7);
    // Refs and not raw pointers, because one object is destroyed halfway and its entry must then
    // read as null.
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 12; ++i) {
        GameObject* o = GameObject::Create("Thing" + std::to_string(i));
        // Three layers of four, one metre apart in height. Each child sphere reaches 0.8 above its
        // box's centre and the next box begins at 0.6, so the stacks start out overlapping.
        o->GetTransform().SetPosition({float(i % 4) * 1.5f - 2.0f, 1.0f + float(i / 4), 0});
        o->AddBehaviour<Rigidbody>();
        o->AddBehaviour<BoxCollider>()->SetSize(Vector3(0.8f));
        GameObject* child = GameObject::Create("Part", o);
        child->GetTransform().SetLocalPosition({0, 0.5f, 0});
        child->AddBehaviour<SphereCollider>()->SetRadius(0.3f);
        objects.emplace_back(o);
    }
    for (int frame = 0; frame < 300; ++frame) {
        for (int k = 0; k < 4; ++k) {
            GameObject* o = objects[random() % objects.size()].Get();
            if (!o) continue;
            switch (random() % 7) {
                case 0:
                    o->SetActive(!o->ActiveSelf());
                    break;
                case 1:
                    o->GetBehaviour<Rigidbody>()->SetEnabled(!o->GetBehaviour<Rigidbody>()->Enabled());
                    break;
                case 2:
                    o->GetBehaviour<BoxCollider>()->SetEnabled(!o->GetBehaviour<BoxCollider>()->Enabled());
                    break;
                case 3:
                    o->Child(0)->SetActive(!o->Child(0)->ActiveSelf());
                    break;
                case 4:
                    o->GetBehaviour<Rigidbody>()->SetKinematic(!o->GetBehaviour<Rigidbody>()->IsKinematic());
                    break;
                case 5:
                    o->GetBehaviour<BoxCollider>()->SetTrigger(!o->GetBehaviour<BoxCollider>()->IsTrigger());
                    break;
                case 6:
                    // Scales by 0.5 to 1.4, which also resizes the child's collider while it may
                    // belong to the body.
                    o->GetTransform().SetLocalScale(Vector3(0.5f + 0.1f * float(random() % 10)));
                    break;
            }
        }
        // The object is destroyed in whatever state the toggles have left it, and freed by the
        // frame that follows.
        if (frame == 150) Engine::Destroy(objects[3].Get());
        _world->Frame();
    }
    // Everything back on, nothing destroyed but one: every collider is found exactly once again.
    size_t expected = 1;  // the ground
    for (Ref<GameObject>& ref : objects) {
        GameObject* o = ref.Get();
        if (!o) continue;
        o->SetActive(true);
        // The child has its own active flag, so activating the parent does not bring back a child
        // that was switched off itself.
        o->Child(0)->SetActive(true);
        o->GetBehaviour<Rigidbody>()->SetEnabled(true);
        o->GetBehaviour<BoxCollider>()->SetEnabled(true);
        o->GetBehaviour<BoxCollider>()->SetTrigger(false);
        // The box and the child's sphere, once each. A collider joined twice or left behind would
        // show here.
        EXPECT_EQ(o->GetBehaviour<Rigidbody>()->Colliders().size(), 2u) << o->Name();
        expected += 2;
    }
    EXPECT_EQ(objects[3].Get(), nullptr);
    // Eleven objects are left with two colliders each, plus the ground: 1 + 22 = 23.
    EXPECT_EQ(OverlapSphere({0, 0, 0}, 50).size(), expected);
    // Steps on with everything switched back in, so that leftovers from the toggling would be met
    // by a running simulation.
    _world->RunFrames(30);
}

}  // namespace
}  // namespace Engine::Physics::Test
