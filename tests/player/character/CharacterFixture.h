/*
 * Prepares the scene and helpers that character tests start from. SetUp replaces the world, writes
 * the controller, clip, template and input files, then loads the input and installs physics and
 * animation. A test next calls LoadRig, which wraps RigObject in a scene, looks up the behaviours
 * and stores them in the fields. Until then those pointers are null, so the weapon, layer and
 * switching helpers must come after it. The JSON pieces refer to one another by id, name and path,
 * so a rename has to be made on both sides.
 */
#pragma once
// A first-person rig on a bare world with the game's real input asset, an arms animator whose controller has
// every layer and state the character addresses, and the kit's pieces stood in by fakes. Frames last 1/64 s,
// so time intervals are exact.
#include "GameFixture.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "player/character/Character.h"

#include <fstream>
#include <sstream>
#include <string>

namespace CharacterTests {

using Engine::Kit::Testing::FakeInventory;
using Engine::Kit::Testing::FakeMovement;
using Engine::Kit::Testing::FakeScope;
using Engine::Kit::Testing::FakeWeapon;

// A power of two is exact in binary floating point, so adding up frames brings no rounding error:
// 16 frames are precisely 0.25 s.
inline constexpr float FrameSeconds = 1.0f / 64.0f;

// Reads from the source tree, not from the test's own assets. A file that cannot be opened gives
// an empty string, not an error, so the caller has to notice.
inline std::string ReadSourceAsset(const std::string& path) {
    std::ifstream in(std::string(GAME_SOURCE_ASSETS) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// No transitions are authored, so setting a parameter never changes a state by itself; a layer
// leaves Idle when code plays another state by name. A new layer, state or parameter used by the
// character has to be added here.
inline const char* ArmsController = R"({"name": "Arms",
  "parameters": [
    {"name": "Aiming", "type": "float"}, {"name": "Leaning Forward", "type": "float"},
    {"name": "Movement", "type": "float"}, {"name": "Aiming Speed Multiplier", "type": "float"},
    {"name": "Turning", "type": "float"}, {"name": "Horizontal", "type": "float"},
    {"name": "Vertical", "type": "float"}, {"name": "Play Rate Locomotion", "type": "float"},
    {"name": "Play Rate Locomotion Forward", "type": "float"},
    {"name": "Play Rate Locomotion Sideways", "type": "float"},
    {"name": "Play Rate Locomotion Backwards", "type": "float"},
    {"name": "Aim", "type": "bool"}, {"name": "Running", "type": "bool"}, {"name": "Crouching", "type": "bool"},
    {"name": "Bolt Action", "type": "bool"}, {"name": "Reloading", "type": "bool"},
    {"name": "Holstered", "type": "bool"}],
  "layers": [
    {"name": "Base", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"}]},
    {"name": "Layer Holster", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"},
      {"name": "Unholster", "clip": "Still"}]},
    {"name": "Layer Actions", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"},
      {"name": "Inspect", "clip": "Still"}, {"name": "Reload", "clip": "Still"},
      {"name": "Reload Empty", "clip": "Still"}, {"name": "Reload Open", "clip": "Still"}]},
    {"name": "Layer Overlay", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"},
      {"name": "Fire", "clip": "Still"}, {"name": "Fire Empty", "clip": "Still"}]},
    {"name": "Layer Actions Arm Left", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"},
      {"name": "Grenade Throw", "clip": "Still"}, {"name": "Knife Attack", "clip": "Still"}]},
    {"name": "Layer Actions Arm Right", "default": "Idle", "states": [{"name": "Idle", "clip": "Still"},
      {"name": "Grenade Throw", "clip": "Still"}, {"name": "Knife Attack", "clip": "Still"}]}]})";

// A ten-second loop whose one curve stays at 0. The path "Unused" matches the float declared on
// the Arms animator, so the clip has something to drive without affecting the rig.
inline const char* StillClip = R"({"name": "Still", "length": 10, "loop": true,
  "floats": [{"path": "Unused", "keys": [[0, 0], [10, 0]]}]})";

/// The rig's Character entry; `extra` adds fields (",\"holdToAim\": false").
inline std::string RigObject(const std::string& extra = "") {
    // The extra text lands inside the Character entry right after its last field, so it must begin
    // with a comma and hold whole JSON fields. Weapon order matters too: the tests take Rifle as
    // index 0 and Pistol as index 1. Only the rifle has attachments, which leaves the pistol as
    // the plain case.
    return R"({"name": "Rig", "behaviours": [
        {"type": "Engine::Kit::Testing::FakeMovement"},
        {"type": "Character", "inventory": "inv", "cameraWorld": "camWorld", "cameraDepth": "camDepth",
         "characterAnimator": "arms", "knife": "knife", "grenadeTemplate": "templates/grenade.json")" +
           extra + R"(}],
      "children": [
        {"name": "Arms", "behaviours": [{"type": "Engine::Animation::Animator", "id": "arms",
          "controller": "anim/arms.controller.json", "clips": ["anim/still.clip.json"],
          "floats": [{"path": "Unused", "default": 0}]}]},
        {"name": "Eye", "position": [0, 1.6, 0], "behaviours": [
          {"type": "Engine::Render::SceneCamera", "id": "camWorld"}]},
        {"name": "Depth", "behaviours": [{"type": "Engine::Render::SceneCamera", "id": "camDepth"}]},
        {"name": "Knife", "id": "knife"},
        {"name": "Weapons", "behaviours": [{"type": "Engine::Kit::Testing::FakeInventory", "id": "inv"}],
         "children": [
          {"name": "Rifle", "behaviours": [{"type": "Engine::Kit::Testing::FakeWeapon", "automatic": true,
             "aimFov": 0.8, "aimFovWeapon": 0.9, "attachments": "rifleParts"},
             {"type": "Engine::Kit::Testing::FakeAttachmentManager", "id": "rifleParts", "scope": "rifleScope",
              "scopeDefault": "rifleScope", "magazine": "rifleMagazine"}],
           "children": [{"name": "Scope", "behaviours": [{"type": "Engine::Kit::Testing::FakeScope",
                          "id": "rifleScope", "sensitivity": 0.5, "spread": 0.25}]},
                        {"name": "Magazine", "behaviours": [
                          {"type": "Engine::Kit::Testing::FakeMagazine", "id": "rifleMagazine"}]}]},
          {"name": "Pistol", "behaviours": [{"type": "Engine::Kit::Testing::FakeWeapon", "rateOfFire": 960,
             "aimFov": 0.8, "aimFovWeapon": 0.9}]}]}]})";
}

class CharacterFixture : public GameTest::WorldFixture {
protected:
    void SetUp() override {
        _world.reset();  // the fixture's own world, replaced by one on the 1/64 s clock
        // The old world is released first because the assignment alone would build the new one
        // while the old was still alive.
        _world = std::make_unique<Engine::World>(
            Engine::WorldOptions{.fixedClock = true, .fixedFrameSeconds = FrameSeconds});
        // The base set-up runs after the swap so that it works on the new world, not on the one
        // just dropped.
        GameTest::WorldFixture::SetUp();
        // The files have to be in place before the input system loads its asset below and before
        // LoadRig names the rest.
        _assets.Write("input/player.json", ReadSourceAsset("input/player.json"));
        _assets.Write("anim/arms.controller.json", ArmsController);
        _assets.Write("anim/still.clip.json", StillClip);
        _assets.Write("templates/grenade.json", R"({"root": {"name": "Grenade"}})");
        input = &_world->AddSystem<Engine::Input::InputSystem>();
        ASSERT_NE(input->Load("input/player.json"), nullptr);
        Engine::Physics::PhysicsWorld::Install(*_world);
        Engine::Animation::AnimatorWorld::Install(*_world);
    }

    /// Loads the rig and runs its first frame (start).
    void LoadRig(const std::string& extra = "") {
        scene = LoadScene("Rig", std::string(R"({"objects": [)") + RigObject(extra) + "]}");
        // A failed ASSERT returns from this helper, not from the test that called it. It still
        // stops the lookups below from using a null scene.
        ASSERT_NE(scene, nullptr);
        character = Get<Character>(scene, "Rig");
        inventory = Get<FakeInventory>(scene, "Rig/Weapons");
        movement = Get<FakeMovement>(scene, "Rig");
        ASSERT_TRUE(character && inventory && movement);
        Frame();
    }

    // Moves time on by count / 64 seconds, so Frame(32) is half a second.
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            _world->Frame();
    }
    /// A press and release within one frame.
    void Tap(Engine::Input::Key key) {
        input->PressKey(key);
        input->ReleaseKey(key);
        Frame();
    }
    void TapMouse(Engine::Input::MouseButton button) {
        input->PressMouseButton(button);
        input->ReleaseMouseButton(button);
        Frame();
    }
    // The index follows the order of the children under Weapons in RigObject.
    FakeWeapon* Rifle() { return inventory->Weapon(0); }
    FakeWeapon* Pistol() { return inventory->Weapon(1); }
    /// Equips the pistol without waiting for a holster animation.
    void SwitchToPistol() {
        character->EquipWeapon(1);
        character->ShowWeapon();
        Frame();
        // Confirms the switch took effect, so that a later check on the pistol cannot quietly be
        // run with the rifle in hand.
        ASSERT_EQ(character->EquippedWeapon(), Pistol());
    }
    // Finds the layer by name, so tests do not depend on the order of layers in ArmsController.
    int Layer(const char* name) { return character->Arms()->GetLayerIndex(name); }

    // These pointers do not own what they point to; the objects belong to the world and its scene.
    Engine::Input::InputSystem* input = nullptr;
    Engine::Scene* scene = nullptr;
    Character* character = nullptr;
    FakeInventory* inventory = nullptr;
    FakeMovement* movement = nullptr;
};

}  // namespace CharacterTests
