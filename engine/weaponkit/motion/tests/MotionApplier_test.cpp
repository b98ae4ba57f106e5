// The applier on a small rig: layers register with the applier of their type on their object or above, each
// is ticked once a frame, and their offsets are summed by alpha on top of the object's rest pose.
#include "engine/weaponkit/motion/MotionApplier.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/testing/WorldFixture.h"
#include "engine/weaponkit/motion/MotionBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace Engine::Kit {
namespace {

/// Reports a fixed offset and counts its ticks.
class FixedMotion : public MotionBase {
    // The fields below are plain public data, so a test sets the offset directly and reads back
    // how often the applier called Tick.
    ENGINE_BEHAVIOUR(FixedMotion, MotionBase)
public:
    void Tick() override { ++ticks; }
    Vector3 GetLocation() override { return location; }
    Vector3 GetEulerAngles() override { return euler; }

    Vector3 location{0};
    Vector3 euler{0};
    int ticks = 0;
};

}  // namespace
}  // namespace Engine::Kit

// Registration names the type from global scope, so the unnamed namespace closes above and opens
// again below. The two names are the keys by which the scene text in a later test sets the
// offsets.
ENGINE_REGISTER(Engine::Kit::FixedMotion) {
    t.Field("location", &Engine::Kit::FixedMotion::location).Field("euler", &Engine::Kit::FixedMotion::euler);
}

namespace Engine::Kit {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, const char* what) {
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(actual[axis], expected[axis], 1e-4f) << what << ", axis " << axis;
}

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected, const char* what) {
    // A quaternion and its negation turn an object the same way, so the sign of the dot product is
    // dropped. For unit quaternions the dot is the cosine of half the angle between them, so 1e-5
    // lets through about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f) << what;
}

class MotionApplierTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        _camera = GameObject::Create("Camera");
        _camera->GetTransform().SetLocalPosition({0, 1.6f, 0});
        _camera->GetTransform().SetLocalEulerAngles({10, 0, 0});
        _applier = _camera->AddBehaviour<MotionApplier>();
    }

    // Fills the layer in after adding it, which is early enough because no frame runs before the
    // test calls RunFrames. The returned pointer lets the test change the alpha or destroy the
    // layer later.
    FixedMotion* AddLayer(GameObject& on, Vector3 location, Vector3 euler, float alpha = 1) {
        auto* layer = on.AddBehaviour<FixedMotion>();
        layer->location = location;
        layer->euler = euler;
        layer->SetAlpha(alpha);
        return layer;
    }

    GameObject* _camera = nullptr;
    MotionApplier* _applier = nullptr;
};

TEST_F(MotionApplierTest, SumsLayersByAlphaOnTopOfTheRestPose) {
    FixedMotion* sway = AddLayer(*_camera, {0.1f, 0, 0}, {0, 4, 0});
    FixedMotion* recoil = AddLayer(*_camera, {0, 0, -0.2f}, {-6, 0, 2}, 0.5f);
    _world->RunFrames(3);

    const Transform& t = _camera->GetTransform();
    // Sway gives x 0.1 * 1 and recoil gives z -0.2 * 0.5 = -0.1. Three frames have passed, so an
    // offset piling up on its own result would read 0.3 in x.
    ExpectNear(t.LocalPosition(), Vector3{0.1f, 1.6f, -0.1f}, "position");
    // Euler angles are weighted and summed before they become one rotation: (0, 4, 0) + 0.5 * (-6,
    // 0, 2) = (-3, 4, 1). Multiplying on the right applies the offset in the rest pose's own axes.
    ExpectSameRotation(t.LocalRotation(), Math::Euler({10, 0, 0}) * Math::Euler({-3, 4, 1}), "rotation");
    EXPECT_EQ(sway->ticks, 3) << "ticked once a frame";
    EXPECT_EQ(recoil->ticks, 3);

    recoil->SetAlpha(0);
    _world->RunFrames(1);
    ExpectNear(t.LocalPosition(), Vector3{0.1f, 1.6f, 0}, "alpha 0 switches a layer off");
    ExpectSameRotation(t.LocalRotation(), Math::Euler({10, 0, 0}) * Math::Euler({0, 4, 0}), "rotation");

    sway->SetAlpha(0);
    _world->RunFrames(1);
    ExpectNear(t.LocalPosition(), Vector3{0, 1.6f, 0}, "back on the rest pose");
    ExpectSameRotation(t.LocalRotation(), Math::Euler({10, 0, 0}), "rest rotation");
}

TEST_F(MotionApplierTest, LayersJoinTheApplierOfTheirTypeOnTheirObjectOrAbove) {
    Scene* scene = LoadScene("rig", R"({"objects": [{"name": "Camera", "behaviours": [
        {"type": "Engine::Kit::MotionApplier", "motionType": "Camera"}],
      "children": [{"name": "Item", "position": [0.2, -0.2, 0.4], "behaviours": [
          {"type": "Engine::Kit::MotionApplier", "motionType": "Item"}],
        "children": [{"name": "Layers", "behaviours": [
          {"type": "Engine::Kit::FixedMotion", "motionType": "Item", "location": [0, 0.01, 0]},
          {"type": "Engine::Kit::FixedMotion", "motionType": "Camera", "location": [0, 0.02, 0]}]}]}]}]})");
    ASSERT_NE(scene, nullptr);
    GameObject* camera = Object(scene, "Camera");
    GameObject* item = Object(scene, "Camera/Item");
    const std::vector<FixedMotion*> layers =
        Object(scene, "Camera/Item/Layers")->GetBehaviours<FixedMotion>();
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(layers[0]->GetApplier(), item->GetBehaviour<MotionApplier>());
    EXPECT_EQ(layers[1]->GetApplier(), camera->GetBehaviour<MotionApplier>()) << "skips the item's applier";

    _world->RunFrames(2);
    ExpectNear(camera->GetTransform().LocalPosition(), Vector3{0, 0.02f, 0}, "camera");
    ExpectNear(item->GetTransform().LocalPosition(), Vector3{0.2f, -0.19f, 0.4f}, "item");

    // Switching the type has to move the layer between appliers: the camera then gets 0.02 + 0.01
    // = 0.03 and the item falls back to its rest pose. Ticks reach 2 + 1 = 3; a layer left with
    // both appliers would reach 4.
    layers[0]->SetMotionType(MotionType::Camera);
    _world->RunFrames(1);
    ExpectNear(camera->GetTransform().LocalPosition(), Vector3{0, 0.03f, 0}, "both on the camera");
    ExpectNear(item->GetTransform().LocalPosition(), Vector3{0.2f, -0.2f, 0.4f}, "the item at rest");
    EXPECT_EQ(layers[0]->ticks, 3) << "ticked once a frame, by one applier at a time";
}

TEST_F(MotionApplierTest, ADestroyedLayerLeavesAndALayerWithoutApplierSaysSo) {
    FixedMotion* layer = AddLayer(*_camera, {0.5f, 0, 0}, {});
    _world->RunFrames(2);
    EXPECT_EQ(_applier->RegisteredCount(), 1u);
    // The pointer must not be used after this; the checks below go through the applier and the
    // camera.
    Engine::World::Current()->Destroy(layer);
    _world->RunFrames(2);
    EXPECT_EQ(_applier->RegisteredCount(), 0u);
    ExpectNear(_camera->GetTransform().LocalPosition(), Vector3{0, 1.6f, 0}, "its offset went with it");

    // Capturing starts before the layer is added, since the error is expected at that moment and
    // no frame runs afterwards.
    Log::Capture log;
    GameObject* loose = GameObject::Create("Loose");
    AddLayer(*loose, {1, 0, 0}, {});
    EXPECT_TRUE(log.Contains(Log::Level::Error, "\"Loose\" found no camera motion applier"));
}

TEST_F(MotionApplierTest, ALookThatSetsThePoseEachFrameKeepsItWithTheOffsetOnTop) {
    AddLayer(*_camera, {0, -0.05f, 0}, {0, 0, 3});
    _world->RunFrames(2);
    for (int frame = 0; frame < 3; ++frame) {
        // Replaces the whole rotation, including the roll applied in the last frame, so the
        // applier has to take it as the new base.
        _camera->GetTransform().SetLocalEulerAngles({20.0f + frame, 0, 0});  // what a look does in its frame
        _world->RunFrames(1);
        ExpectSameRotation(_camera->GetTransform().LocalRotation(),
                           Math::Euler({20.0f + frame, 0, 0}) * Math::Euler({0, 0, 3}), "look plus offset");
        // Nothing rewrites the position here, so the offset must not sink the camera further each
        // time: 1.6 - 0.05 stays 1.55 in every pass.
        ExpectNear(_camera->GetTransform().LocalPosition(), Vector3{0, 1.55f, 0}, "position");
    }
}

}  // namespace
}  // namespace Engine::Kit
