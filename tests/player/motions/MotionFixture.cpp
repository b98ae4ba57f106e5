/*
 * Writes a small animator controller and clip into the test assets, then builds a scene as JSON
 * text around one motion layer and loads it. SetUp has to run first, because the scene names those
 * asset files by path. LoadRig then fills the fixture's pointers from the new scene and hands the
 * fixture's own preset and weapon data to the rig, so a test shapes those members and drives the
 * fakes through the pointers. The curve helpers make straight lines, whose value at a time or
 * input can be worked out by hand.
 */
#include "MotionFixture.h"

#include "engine/animation/behaviours/AnimatorWorld.h"

#include <algorithm>
#include <map>
#include <string>

namespace MotionTest {

// Spreads the keys evenly over -10 to 10, so three keys land at -10, 0 and 10. The spacing divides
// by keys - 1, so at least two are needed. More keys leave the shape alone and change only the
// count, which the jump test relies on.
Engine::Input::Curve Line(float slope, float at0, int keys) {
    Engine::Input::Curve c;
    for (int i = 0; i < keys; ++i) {
        const float t = -10 + 20.0f * static_cast<float>(i) / static_cast<float>(keys - 1);
        c.keys.push_back(
            {.time = t, .value = at0 + slope * t, .tangents = Engine::Input::TangentMode::Linear});
    }
    return c;
}

std::vector<Engine::Input::Curve> Lines(Engine::Vector3 slope, Engine::Vector3 at0) {
    return {Line(slope.x, at0.x), Line(slope.y, at0.y), Line(slope.z, at0.z)};
}

namespace {

// The parameters drive no transition: the single state stays Idle whatever a test sets, and the
// layers simply read the values. The clip name must match the one SetUp writes.
constexpr const char* Controller = R"({"name": "Arms",
  "parameters": [{"name": "Running", "type": "bool"}, {"name": "Aim", "type": "bool"},
                 {"name": "Crouching", "type": "bool"}, {"name": "Alpha Action Offset", "type": "float"},
                 {"name": "Leaning Input", "type": "float"}],
  "layers": [{"name": "Base", "default": "Idle", "states": [{"name": "Idle", "clip": "Idle"}]}]})";

// The references each layer class takes, by the ids of the rig's behaviours.
const std::map<std::string, std::string> References = {
    {"SwayMotion",
     R"("feelManager": "feel", "characterAnimator": "animator", "inventoryBehaviour": "inventory",
                      "characterBehaviour": "character")"},
    {"OffsetMotion",
     R"("feelManager": "feel", "characterAnimator": "animator", "inventoryBehaviour": "inventory",
                        "characterBehaviour": "character")"},
    {"RecoilMotion", R"("inventoryBehaviour": "inventory", "characterBehaviour": "character")"},
    {"JumpMotion",
     R"("feelManager": "feel", "movementBehaviour": "movement", "characterAnimator": "animator")"},
    {"LeaningMotion", R"("inventoryBehaviour": "inventory", "characterBehaviour": "character",
                         "characterAnimator": "animator")"},
    {"LoweredMotion", R"("lowerWeapon": "lower", "characterBehaviour": "character",
                         "inventoryBehaviour": "inventory")"},
};

}  // namespace

void MotionFixture::SetUp() {
    WorldFixture::SetUp();
    Engine::Animation::AnimatorWorld::Install(*_world);
    _assets.Write("anim/arms.controller.json", Controller);
    _assets.Write("anim/idle.clip.json", R"({"name": "Idle", "length": 1, "loop": true})");
}

// Clamps t as the curve holds its end values: slope 0.03 from -0.1 gives 0.2 at t = 10 and also at
// t = 12.
float LineAt(float slope, float at0, float t) {
    return at0 + slope * std::clamp(t, -10.0f, 10.0f);
}

// Every call builds a new scene and replaces the pointers, so a layer or fake fetched before it
// belongs to the earlier rig. The layer sits on the item even when its motion type is "Camera".
void MotionFixture::LoadRig(const std::string& layerType, const std::string& motionType,
                            const std::string& fields, bool withReferences) {
    std::string layer = R"({"type": ")" + layerType + R"(", "motionType": ")" + motionType + "\"";
    // The lookup throws for a layer class that has no entry in the table.
    if (withReferences) layer += ", " + References.at(layerType);
    // Skipped when empty, since a trailing comma would break the JSON.
    if (!fields.empty()) layer += ", " + fields;
    layer += "}";
    _scene = LoadScene("rig" + std::to_string(_loads++), R"({"objects": [{"name": "Rig", "behaviours": [
        {"type": "Engine::Kit::Testing::FakeCharacter", "id": "character"},
        {"type": "Engine::Kit::Testing::FakeInventory", "id": "inventory"},
        {"type": "Engine::Kit::Testing::FakeWeapon"}, {"type": "Engine::Kit::Testing::FakeAttachmentManager"}, {"type": "Engine::Kit::Testing::FakeScope"},
        {"type": "Engine::Kit::Testing::FakeMovement", "id": "movement"},
        {"type": "Engine::Kit::Testing::FakeLowerWeapon", "id": "lower"},
        {"type": "Engine::Animation::Animator", "id": "animator", "controller": "anim/arms.controller.json",
         "clips": ["anim/idle.clip.json"]},
        {"type": "Engine::Kit::FeelManager", "id": "feel"}],
      "children": [{"name": "Camera", "position": [0, 1.6, 0], "behaviours": [
          {"type": "Engine::Kit::MotionApplier", "motionType": "Camera"}],
        "children": [{"name": "Item", "position": [0.1, -0.2, 0.3], "behaviours": [
          {"type": "Engine::Kit::MotionApplier", "motionType": "Item"}, )" +
                                                             layer + "]}]}]}]}");
    // A failed assertion leaves only this function; the calling test carries on with pointers that
    // were not refreshed.
    ASSERT_NE(_scene, nullptr);
    _character = Get<FakeCharacter>(_scene, "Rig");
    _inventory = Get<FakeInventory>(_scene, "Rig");
    _weapon = Get<FakeWeapon>(_scene, "Rig");
    _scope = Get<FakeScope>(_scene, "Rig");
    _movement = Get<FakeMovement>(_scene, "Rig");
    _lower = Get<FakeLowerWeapon>(_scene, "Rig");
    _animator = Get<Engine::Animation::Animator>(_scene, "Rig");
    _cameraApplier = Get<Engine::Kit::MotionApplier>(_scene, "Rig/Camera");
    _itemApplier = Get<Engine::Kit::MotionApplier>(_scene, "Rig/Camera/Item");
    Get<Engine::Kit::FeelManager>(_scene, "Rig")->SetPreset(&_feel);
    // The inventory holds the rig's one weapon, equipped; its scope is both the equipped and the default one.
    auto* attachments = Get<Engine::Kit::Testing::FakeAttachmentManager>(_scene, "Rig");
    attachments->scope = attachments->scopeDefault = _scope;
    _weapon->attachments = attachments;
    _weapon->animationData = &_data;
    _inventory->weapons = {_weapon};
    _inventory->equipped = 0;
    _world->RunFrames(1);  // the animator builds its controller in its first update
}

// Writes all three flags, so nothing is left over from the stance before. These are the animator's
// flags; the character's own aiming flag is separate and is set directly by the recoil and leaning
// tests.
void MotionFixture::SetStance(bool running, bool aiming, bool crouching) {
    _animator->SetBool("Running", running);
    _animator->SetBool("Aim", aiming);
    _animator->SetBool("Crouching", crouching);
}

}  // namespace MotionTest
