/*
 * Checks how JSON text becomes input maps, actions, curves and values, and how much survives when
 * parts of it are wrong. Most tests hand text to ParseInputAsset, put the result into an
 * InputSystem with AddMaps where actions matter, press fake devices, run one frame and read the
 * actions. A Log::Capture has to exist before the parse, because the tests count the error lines
 * it sees. The file-based tests go through InputSystem::Load instead, which parses and adds the
 * maps in one call.
 */
#include "engine/core/Assets.h"
#include "engine/input/tests/InputFixture.h"

#include <filesystem>
#include <fstream>

using namespace InputTesting;

namespace {

// Shared by the parse test and the load test, which rely on its details: two maps with Menu
// disabled, a list of two keys for the left part of Move, an invert that names only x, and an
// explicit interaction on Throttle. Changing a number here changes expectations below.
const char* kGoodAsset = R"({
  "maps": [
    { "name": "Player",
      "actions": [
        { "name": "Fire", "type": "button",
          "bindings": [ { "path": "<Mouse>/leftButton" }, { "path": "<Touch>/fire" } ] },
        { "name": "Move", "type": "vector2",
          "bindings": [
            { "composite": "vector2d", "up": "<Keyboard>/w", "down": "<Keyboard>/s",
              "left": ["<Keyboard>/a", "<Keyboard>/leftArrow"], "right": "<Keyboard>/d" },
            { "path": "<Gamepad>/leftStick",
              "processors": [ { "type": "deadZone", "min": 0.2, "max": 1 } ] } ] },
        { "name": "Look", "type": "vector2",
          "processors": [ { "type": "invert", "x": false }, { "type": "scale", "factor": [0.5, 0.25] } ],
          "bindings": [ { "path": "<Mouse>/delta" } ] },
        { "name": "Throttle", "type": "axis", "interaction": "value",
          "bindings": [ { "composite": "axis1d", "negative": "<Keyboard>/q", "positive": "<Keyboard>/e" } ] }
      ] },
    { "name": "Menu", "enabled": false,
      "actions": [ { "name": "Back", "bindings": [ { "path": "<Keyboard>/escape" } ] } ] }
  ],
  "curves": { "look": { "keys": [ { "time": 0, "value": 0, "tangents": "Linear" },
                                  { "time": 2, "value": 1, "tangents": "Linear" } ] } },
  "values": { "lookScale": 12.5 }
})";

}  // namespace

TEST_F(InputTest, AGoodAssetBuildsItsMapsActionsCurvesAndValues) {
    Log::Capture capture;
    auto asset = ParseInputAsset(kGoodAsset, "input/good.json");
    ASSERT_TRUE(asset);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    // The return value counts maps added, and the disabled Menu counts too.
    EXPECT_EQ(input.AddMaps(*asset), 2);
    ASSERT_NE(input.FindMap("Menu"), nullptr);
    EXPECT_FALSE(input.FindMap("Menu")->IsEnabled());
    ASSERT_NE(asset->FindCurve("look"), nullptr);
    // The keys run straight from (0, 0) to (2, 1), so halfway in time gives 0.5.
    EXPECT_FLOAT_EQ(asset->FindCurve("look")->Evaluate(1), 0.5f);
    EXPECT_FLOAT_EQ(asset->Value("lookScale", 0), 12.5f);
    // The second argument is the fallback for a name the asset doesn't hold.
    EXPECT_FLOAT_EQ(asset->Value("missing", 3), 3.0f);

    // Both forms of lookup are used on purpose: "Map/Action" and the bare action name.
    Action* fire = input.FindAction("Player/Fire");
    Action* move = input.FindAction("Player/Move");
    Action* look = input.FindAction("Look");
    Action* throttle = input.FindAction("Throttle");
    ASSERT_TRUE(fire && move && look && throttle);
    EXPECT_EQ(throttle->Mode(), Interaction::Value);

    // Fire is reached through its second binding alone; the left mouse button stays up.
    input.WriteVirtual("<Touch>/fire", 1.0f);
    // The left arrow is the second entry of the left list, so this shows that any listed key
    // drives the part.
    input.PressKey(Key::LeftArrow);
    input.PressKey(Key::W);
    input.PressKey(Key::E);
    // Pressed so that the check on Menu/Back can't pass merely because its key was up.
    input.PressKey(Key::Escape);
    input.MoveMouse({4, 4});
    _world->Frame();
    EXPECT_TRUE(fire->IsPressed());
    // Left and up give (-1, 1), which the composite scales to length 1: each component becomes
    // 0.7071 in size.
    EXPECT_NEAR(move->ReadValue<Vector2>().x, -std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(move->ReadValue<Vector2>().y, std::sqrt(0.5f), 1e-5f);
    // The processors run in the order written. (4, 4) becomes (4, -4), since the invert switches
    // off x only, and the scale by (0.5, 0.25) then makes it (2, -1).
    EXPECT_EQ(look->ReadValue<Vector2>(), Vector2(2, -1));
    EXPECT_FLOAT_EQ(throttle->ReadValue<float>(), 1.0f);
    EXPECT_FALSE(input.FindAction("Menu/Back")->IsPressed()) << "its map starts disabled";
}

// One asset text with a single fault, where the error should point, and which actions should
// outlive it. An action may be in neither list, as Move is in the composite case, and is then not
// checked.
struct BrokenCase {
    const char* what;
    const char* asset;
    // Matched as a substring, so a case may give just the tail of the path, such as
    // "bindings[0].right".
    const char* place;   // expected in the error line
    const char* reason;  // expected in the error line
    // Each name needs a binding to J or F that survives the fault, as those are the two keys the
    // test presses.
    std::vector<const char*> working;
    // FindAction must return null for these: the whole action was dropped, not just one binding.
    std::vector<const char*> missing;
};

// The cases show how far a fault reaches. A bad binding costs only itself, so Jump still works
// through J when "spacebar" is refused. A fault in the action's own fields, processors or keys
// costs that action, and a map without a name takes its actions with it.
TEST(InputAssets, ABrokenEntryLogsOneLineAndTheGoodActionsStillWork) {
    const BrokenCase cases[] = {
        {"bad key name",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Jump","bindings":[{"path":"<Keyboard>/spacebar"},{"path":"<Keyboard>/j"}]},
            {"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "maps[0]:P.actions[0]:Jump.bindings[0].path",
         "unknown key \"spacebar\"",
         {"Jump", "Fire"},
         {}},
        {"unknown value type",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Jump","type":"trigger","bindings":[{"path":"<Keyboard>/j"}]},
            {"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "maps[0]:P.actions[0]:Jump.type",
         "expected \"button\", \"axis\" or \"vector2\"",
         {"Fire"},
         {"Jump"}},
        {"unknown device",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Fire","bindings":[{"path":"<Keybord>/f"},{"path":"<Keyboard>/f"}]},
            {"name":"Jump","bindings":[{"path":"<Keyboard>/j"}]}]}]})",
         "actions[0]:Fire.bindings[0].path",
         "unknown device \"Keybord\"",
         {"Jump", "Fire"},
         {}},
        {"composite missing a part",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Move","type":"vector2","bindings":[
              {"composite":"vector2d","up":"<Keyboard>/w","down":"<Keyboard>/s","left":"<Keyboard>/a"}]},
            {"name":"Jump","bindings":[{"path":"<Keyboard>/j"}]}]}]})",
         "bindings[0].right",
         "missing",
         {"Jump"},
         {}},
        {"bad processor",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Jump","processors":[{"type":"deadZone","min":0.9,"max":0.1}],
             "bindings":[{"path":"<Keyboard>/space"}]},
            {"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "actions[0]:Jump.processors[0]",
         "min < max",
         {"Fire"},
         {"Jump"}},
        {"misspelt key",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Jump","bindigs":[{"path":"<Keyboard>/j"}]},
            {"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "maps[0]:P.actions[0]",
         "unknown key \"bindigs\"",
         {"Fire"},
         {"Jump"}},
        {"number past a float's range",
         R"({"maps":[{"name":"P","actions":[
            {"name":"Jump","pressPoint":1e300,"bindings":[{"path":"<Keyboard>/j"}]},
            {"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "maps[0]:P.actions[0]:Jump.pressPoint",
         "number out of range",
         {"Fire"},
         {"Jump"}},
        {"map without a name",
         R"({"maps":[{"actions":[{"name":"Jump","bindings":[{"path":"<Keyboard>/j"}]}]},
                     {"name":"Q","actions":[{"name":"Fire","bindings":[{"path":"<Keyboard>/f"}]}]}]})",
         "maps[0].name",
         "missing",
         {"Fire"},
         {"Jump"}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own world: the names Jump and Fire repeat, and a Jump left by one
        // case would be found by the next one that expects it missing.
        World caseWorld{WorldOptions{.fixedClock = true}};
        auto& caseInput = caseWorld.AddSystem<InputSystem>(InputSettings{.openGamepads = false});
        Log::Capture capture;
        auto asset = ParseInputAsset(c.asset, "input/broken.json");
        // A broken entry still yields an asset. The check must be fatal, as the asset is
        // dereferenced next.
        ASSERT_TRUE(asset);
        caseInput.AddMaps(*asset);
        // Counted after AddMaps, so a second complaint from either step would fail the case. It is
        // fatal because front() below needs a line to exist; being fatal, it also ends the test
        // without running the later cases.
        ASSERT_EQ(capture.Count(Log::Level::Error), 1u);
        const std::string line = capture.Lines().front().text;
        EXPECT_NE(line.find("input/broken.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.place), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;

        for (const char* name : c.missing)
            EXPECT_EQ(caseInput.FindAction(name), nullptr) << name;
        // Both keys go down in one frame, whichever action the case expects, so the table needs no
        // key column.
        caseInput.PressKey(Key::J);
        caseInput.PressKey(Key::F);
        caseWorld.Frame();
        for (const char* name : c.working) {
            Action* a = caseInput.FindAction(name);
            // Fatal, since the pointer is used on the next line.
            ASSERT_NE(a, nullptr) << name;
            EXPECT_TRUE(a->IsPressed()) << name;
        }
    }
}

// Here the text is unusable as a whole, unlike the broken entries above: cut-off JSON, an array at
// the top, an object with "actions" where "maps" belongs, and very deep nesting. The result is
// then empty, not a partial asset.
TEST(InputAssets, TextThatIsNoInputAssetGivesOneErrorAndNothing) {
    // The 200 opening brackets are matched by 200 closing ones, so this is well-formed JSON and
    // can't be refused as a syntax error.
    const std::string deep = "{\"maps\": " + std::string(200, '[') + std::string(200, ']') + "}";
    for (const std::string& text :
         {std::string("{ \"maps\": [ "), std::string("[1, 2]"), std::string("{\"actions\": []}"), deep}) {
        // Made anew in each round so that the count starts from zero for each text.
        Log::Capture capture;
        EXPECT_FALSE(ParseInputAsset(text, "input/x.json")) << text;
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u) << text;
        EXPECT_TRUE(capture.Contains("input/x.json")) << text;
    }
}

// Three of the five entries are faulty, so three errors are expected while "ok" and "a" stay
// usable. One bad entry must neither hide the next one nor sink the asset.
TEST_F(InputTest, BrokenCurvesAndValuesAreLeftOutOneByOne) {
    Log::Capture capture;
    auto asset = ParseInputAsset(R"({"maps": [],
        "curves": {"ok": {"keys": [{"time": 0, "value": 1}]},
                   "backwards": {"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]},
                   "typo": {"keys": [{"time": "zero"}]}},
        "values": {"a": 1, "b": "two"}})",
                                 "input/c.json");
    ASSERT_TRUE(asset);
    EXPECT_EQ(capture.Count(Log::Level::Error), 3u);
    // The order of keys is a fault of the curve as a whole, so the path stops at its name; a wrong
    // type is reported down to the field.
    EXPECT_TRUE(capture.Contains("curves.backwards: keys must be in increasing time order"));
    EXPECT_TRUE(capture.Contains("curves.typo.keys[0].time: expected a number"));
    EXPECT_TRUE(capture.Contains("values.b: expected a number"));
    // This curve has one key and names no tangents, so both are accepted.
    EXPECT_NE(asset->FindCurve("ok"), nullptr);
    EXPECT_EQ(asset->FindCurve("backwards"), nullptr);
    EXPECT_FLOAT_EQ(asset->Value("a", 0), 1.0f);
}

// Adds an "input" folder to the fixture's asset folder, so that tests can write real files and
// load them by relative path.
class InputAssetFileTest : public InputTest {
protected:
    void SetUp() override {
        // The base set-up runs first, before the asset folder is touched.
        InputTest::SetUp();
        std::filesystem::create_directories(_assets / "input");
    }
    // Takes the same relative form of path that Load expects, so one string serves both calls.
    void Write(const std::string& relative, const std::string& text) { _assets.Write(relative, text); }
};

// Load is keyed by path: the second call must return the very same pointer and leave the maps
// alone. Adding them again would clash with or double the names Player and Menu.
TEST_F(InputAssetFileTest, LoadsOncePerPathAndKeepsTheAsset) {
    Write("input/player.json", kGoodAsset);
    const InputAsset* asset = input.Load("input/player.json");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->file, "input/player.json");
    // Load has added the maps itself; there is no AddMaps call here.
    EXPECT_EQ(input.MapCount(), 2u);
    // Starts after the first load, so the count covers the repeated one alone.
    Log::Capture capture;
    EXPECT_EQ(input.Load("input/player.json"), asset);
    EXPECT_EQ(input.MapCount(), 2u) << "a second load neither re-adds maps nor complains";
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    input.PressMouseButton(MouseButton::Left);
    _world->Frame();
    EXPECT_TRUE(input.FindAction("Fire")->IsPressed());
}

// A failed load is reported by a null result and one error naming the path, not by an exception.
TEST_F(InputAssetFileTest, AMissingFileGivesOneErrorAndTheGameGoesOn) {
    Log::Capture capture;
    EXPECT_EQ(input.Load("input/none.json"), nullptr);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains("input/none.json"));
    // The frame must still run after the failed load.
    _world->Frame();
}
