#pragma once
// A first-person rig for the motion layers: the fake character, inventory (holding one fake weapon with its
// attachments and scope), movement and lowering on "Rig", a real arms animator whose "Running", "Aim",
// "Crouching", "Alpha Action Offset" and "Leaning Input" the tests set, the feel manager, and the camera and
// item appliers on "Rig/Camera" and "Rig/Camera/Item". The layer under test sits on the item object with
// every reference its class takes.
#include "engine/animation/behaviours/Animator.h"
#include "engine/weaponkit/motion/FeelManager.h"
#include "engine/weaponkit/motion/MotionApplier.h"
#include "engine/weaponkit/motion/MotionData.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "tests/GameFixture.h"

#include <string>
#include <vector>

namespace MotionTest {

using Engine::Kit::Testing::FakeCharacter;
using Engine::Kit::Testing::FakeInventory;
using Engine::Kit::Testing::FakeLowerWeapon;
using Engine::Kit::Testing::FakeMovement;
using Engine::Kit::Testing::FakeScope;
using Engine::Kit::Testing::FakeWeapon;

/// The line at0 + slope × t from t = -10 to 10 (held beyond), drawn through `keys` keys.
Engine::Input::Curve Line(float slope, float at0 = 0, int keys = 2);
/// Its value at t.
float LineAt(float slope, float at0, float t);
/// Three such lines: x, y and z.
std::vector<Engine::Input::Curve> Lines(Engine::Vector3 slope, Engine::Vector3 at0 = Engine::Vector3{0});

class MotionFixture : public GameTest::WorldFixture {
protected:
    void SetUp() override;

    /// Loads the rig with one layer; `fields` are extra fields of the layer (e.g. "\"alpha\": 0.5").
    /// `withReferences` false leaves the layer's references unset.
    void LoadRig(const std::string& layerType, const std::string& motionType = "Item",
                 const std::string& fields = "", bool withReferences = true);
    template <class T>
    T* Layer() {
        return Get<T>(_scene, "Rig/Camera/Item");
    }
    void SetStance(bool running, bool aiming, bool crouching);

    Engine::Scene* _scene = nullptr;
    int _loads = 0;
    FakeCharacter* _character = nullptr;
    FakeInventory* _inventory = nullptr;
    FakeWeapon* _weapon = nullptr;
    FakeScope* _scope = nullptr;
    FakeMovement* _movement = nullptr;
    FakeLowerWeapon* _lower = nullptr;
    Engine::Animation::Animator* _animator = nullptr;
    Engine::Kit::MotionApplier* _cameraApplier = nullptr;
    Engine::Kit::MotionApplier* _itemApplier = nullptr;

    Engine::Kit::FeelPreset _feel;
    Engine::Kit::WeaponAnimationData _data;
};

}  // namespace MotionTest
