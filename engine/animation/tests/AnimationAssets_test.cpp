/*
 * Checks how animation files become data and how bad ones are refused. Texts are passed straight
 * to the readers for clips, controllers, override sets and clip event lists, and one test goes
 * through the assets folder. Failures are judged by message, which starts with the file, then the
 * place inside it, then the reason. Event lists take two steps: they are read alone first, then
 * applied to the clips they name.
 */
#include "engine/animation/AnimationAssets.h"

#include "engine/core/Assets.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;
using namespace Engine::Animation;

// One text covers each kind of track with its own interpolation: step, the default, cubic and
// on-off flags. The events are written out of order on purpose.
TEST(AnimationAssets, AClipFileReadsIntoCurvesAndSortedEvents) {
    const char* text = R"({ "name": "Reload", "length": 2, "loop": false,
      "bones": [ { "bone": "arm_l", "position": { "interpolation": "step", "keys": [[0, 1, 2, 3], [1, 4, 5, 6]] },
                   "rotation": { "keys": [[0, 0, 90, 0], [2, 0, 0, 0, 1]] } } ],
      "floats": [ { "path": "Weapon/Slide", "interpolation": "cubic", "keys": [[0, 0], [0.5, -0.02]] } ],
      "flags": [ { "path": "Magazine", "keys": [[0, true], [1.5, false]] } ],
      "events": [ { "time": 1.9, "name": "AnimationEndedReload" }, { "time": 1.2, "name": "FillAmmunition", "int": 30 } ] })";
    std::string error;
    const std::optional<Clip> clip = ReadClipText(text, "clips/reload.json", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Reload");
    EXPECT_EQ(clip->length, 2);
    // Step interpolation holds a key until the next one: at 0.9 the value is still that of time 0,
    // with nothing blended in from the key at 1.
    EXPECT_EQ(clip->bones[0].position.Evaluate(0.9f), Vector3(1, 2, 3));
    // A rotation key may hold three numbers after the time, angles in degrees, or four, a
    // quaternion. The first key takes the short form with 90 about y, so the rotation at time 0
    // has an angle of 90 degrees.
    EXPECT_NEAR(glm::degrees(glm::angle(clip->bones[0].rotation.Evaluate(0))), 90, 1e-3f);
    EXPECT_EQ(clip->floats[0].curve.interpolation, Interpolation::Cubic);
    EXPECT_FALSE(clip->flags[0].curve.Evaluate(1.6f));
    ASSERT_EQ(clip->events.size(), 2u);
    // Written second but due at 1.2 s, this event must come before the one at 1.9 s.
    EXPECT_EQ(clip->events[0].name, "FillAmmunition");
    EXPECT_EQ(clip->events[0].intArg, 30);
    EXPECT_TRUE(clip->events[0].hasInt);
    // The flag tells an event written without an int from one that was given a value, which the
    // number alone could not do for 0.
    EXPECT_FALSE(clip->events[1].hasInt);
}

// Each row pairs a text with the start of the message it must cause. The kind picks the reader,
// because all three formats share one table.
TEST(AnimationAssets, BrokenFilesAreRefusedWithTheirPlaceAndReason) {
    enum Kind { ClipFile, ControllerFile, OverrideFile };
    struct Case {
        Kind kind;
        const char* text;
        const char* error;
    };
    // A valid layers member on its own, so that the text built from it has no fault besides its
    // unknown key.
    const char* layer =
        R"("layers": [ { "name": "Base", "states": [ { "name": "Idle", "clip": "Idle" } ] } ])";
    // Stops inside an open condition object. The two texts below each add a condition and then
    // close all the brackets, so they differ only in the condition under test.
    const std::string withParams =
        std::string(R"({ "name": "c", "parameters": [ { "name": "Aim", "type": "bool" },
        { "name": "Speed", "type": "float" } ], "layers": [ { "name": "Base", "states": [
        { "name": "Idle", "clip": "Idle", "transitions": [ { "to": "Idle", "conditions": [ { )");
    // Aim is a bool, and "greater" needs a number to compare, so the parameter exists but the test
    // does not fit it.
    const std::string speedGreater =
        withParams + R"("parameter": "Aim", "mode": "greater", "value": 1 } ] } ] } ] } ] })";
    const std::string missingParam = withParams + R"("parameter": "Gone", "mode": "true" } ] } ] } ] } ] })";
    // The two layers are valid one by one; only the shared name is at fault, and the message
    // points at the second.
    const std::string dupLayer =
        std::string(R"({ "name": "c", "layers": [ { "name": "A", "states": [ { "name": "S", "clip": "x" } ] },
        { "name": "A", "states": [ { "name": "S", "clip": "x" } ] } ] })");
    const std::string unknownLayerKey = std::string(R"({ "name": "c", "bogus": 1, )") + layer + "}";
    // The rows hold pointers into the strings built above, so those must outlive the table. Time
    // limits such as 0..1 come from the length in the same text. Two parameter rows also have an
    // empty layers list, yet expect the parameter message, which pins that parameters are checked
    // first. Faults in a tree's parameter or child placement are located by tree index, as in
    // trees[0], while a missing key is located through its layer and state.
    const Case cases[] = {
        {ClipFile, "{", "c.json: (top): not valid JSON"},
        {ClipFile, "[1]", "c.json: (top): expected an object"},
        {ClipFile, R"({ "name": "x" })", "c.json: (top): missing \"length\""},
        {ClipFile, R"({ "name": "x", "length": -1 })", "c.json: length: must not be negative"},
        {ClipFile, R"({ "name": "x", "length": 1, "speed": 2 })", "c.json: (top): unknown key \"speed\""},
        {ClipFile,
         R"({ "name": "x", "length": 1, "bones": [ { "bone": "a", "position": { "keys": [[0, 1, 2]] } } ] })",
         "c.json: bones[0].position.keys[0]: expected [time, x, y, z]"},
        {ClipFile,
         R"({ "name": "x", "length": 1, "bones": [ { "bone": "a", "scale": { "keys": [[0.5, 1, 1, 1], [0.2, 1, 1, 1]] } } ] })",
         "c.json: bones[0].scale.keys[1]: key times must ascend"},
        {ClipFile, R"({ "name": "x", "length": 1, "floats": [ { "path": "p", "keys": [[2, 0]] } ] })",
         "c.json: floats[0].keys[0]: time 2 is outside 0..1"},
        {ClipFile,
         R"({ "name": "x", "length": 1, "bones": [ { "bone": "a", "rotation": { "interpolation": "cubic", "keys": [[0, 0, 0, 0]] } } ] })",
         "c.json: bones[0].rotation.interpolation: rotations take step or linear"},
        {ClipFile,
         R"({ "name": "x", "length": 1, "bones": [ { "bone": "a", "rotation": { "keys": [[0, 0, 0, 0, 0]] } } ] })",
         "c.json: bones[0].rotation.keys[0]: a rotation needs a length"},
        {ClipFile, R"({ "name": "x", "length": 1, "flags": [ { "path": "k", "keys": [[0, 1]] } ] })",
         "c.json: flags[0].keys[0]: expected [time, true or false]"},
        {ClipFile, R"({ "name": "x", "length": 1, "events": [ { "time": 1.5, "name": "E" } ] })",
         "c.json: events[0].time: 1.5 is outside 0..1"},
        {ClipFile, R"({ "name": "x", "length": 1, "events": [ { "time": 0, "name": "E", "int": 1e12 } ] })",
         "c.json: events[0].int: expected a whole number that fits an int"},
        {ControllerFile, R"({ "name": "c" })", "c.json: (top): missing \"layers\""},
        {ControllerFile, unknownLayerKey.c_str(), "c.json: (top): unknown key \"bogus\""},
        {ControllerFile,
         R"({ "name": "c", "parameters": [ { "name": "p", "type": "double" } ], "layers": [] })",
         "c.json: parameters[0].type: expected one of float, int, bool, trigger"},
        {ControllerFile,
         R"({ "name": "c", "parameters": [ { "name": "p", "type": "trigger", "default": true } ], "layers": [] })",
         "c.json: parameters[0].default: a trigger has no default"},
        {ControllerFile, R"({ "name": "c", "layers": [] })",
         "c.json: layers: a controller needs at least one layer"},
        {ControllerFile, R"({ "name": "c", "layers": [ { "name": "A", "states": [ { "name": "S" } ] } ] })",
         "c.json: layers[0].states[0]: needs either a \"clip\" or a \"tree\""},
        {ControllerFile,
         R"({ "name": "c", "layers": [ { "name": "A", "default": "T", "states": [ { "name": "S", "clip": "x" } ] } ] })",
         "c.json: layers[0].default: no state \"T\""},
        {ControllerFile,
         R"({ "name": "c", "layers": [ { "name": "A", "states": [ { "name": "S", "clip": "x", "transitions": [ { "to": "T", "exitTime": 1 } ] } ] } ] })",
         "c.json: layers[0].states[0].transitions[0].to: no state \"T\" in this layer"},
        {ControllerFile,
         R"({ "name": "c", "layers": [ { "name": "A", "states": [ { "name": "S", "clip": "x", "transitions": [ { "to": "S" } ] } ] } ] })",
         "c.json: layers[0].states[0].transitions[0]: needs an exit time or a condition"},
        {ControllerFile, speedGreater.c_str(),
         "c.json: layers[0].states[0].transitions[0].conditions[0]: this test does not fit bool parameter "
         "\"Aim\""},
        {ControllerFile, missingParam.c_str(),
         "c.json: layers[0].states[0].transitions[0].conditions[0]: no parameter \"Gone\""},
        {ControllerFile, dupLayer.c_str(), "c.json: layers[1]: \"A\" is named twice"},
        {ControllerFile,
         R"({ "name": "c", "layers": [ { "name": "A", "states": [ { "name": "S", "tree": { "type": "1d", "parameter": "Nope", "children": [ { "clip": "x", "threshold": 0 } ] } } ] } ] })",
         "c.json: trees[0].parameter: no parameter \"Nope\""},
        {ControllerFile,
         R"({ "name": "c", "parameters": [ { "name": "H", "type": "float" } ], "layers": [ { "name": "A", "states": [ { "name": "S", "tree": { "type": "freeformDirectional2d", "parameter": "H", "children": [] } } ] } ] })",
         "c.json: layers[0].states[0].tree: missing \"parameterY\""},
        {ControllerFile,
         R"({ "name": "c", "parameters": [ { "name": "H", "type": "float" } ], "layers": [ { "name": "A", "states": [ { "name": "S", "tree": { "type": "1d", "parameter": "H", "children": [ { "clip": "x", "threshold": 0 }, { "clip": "y", "threshold": 0 } ] } } ] } ] })",
         "c.json: trees[0].children[1]: sits where child 0 already is"},
        {ControllerFile,
         R"({ "name": "c", "layers": [ { "name": "A", "weight": 2, "states": [ { "name": "S", "clip": "x" } ] } ] })",
         "c.json: layers[0].weight: must be within 0..1"},
        {OverrideFile, R"({ "name": "o" })", "c.json: (top): missing \"overrides\""},
        {OverrideFile, R"({ "name": "o", "overrides": { "Fire": 3 } })",
         "c.json: overrides.Fire: expected the replacing clip's name"},
    };
    for (const Case& k : cases) {
        // A fresh string for each row keeps the message of an earlier one from passing for this
        // one's.
        std::string error;
        bool read = false;
        switch (k.kind) {
            case ClipFile:
                read = ReadClipText(k.text, "c.json", &error).has_value();
                break;
            case ControllerFile:
                read = ReadControllerText(k.text, "c.json", &error).has_value();
                break;
            case OverrideFile:
                read = ReadOverrideSetText(k.text, "c.json", &error).has_value();
                break;
        }
        EXPECT_FALSE(read) << k.text;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A message may go on after the expected part, for instance with the parser's own
        // detail on invalid JSON, but it must open with the right place and reason.
        EXPECT_EQ(error.rfind(k.error, 0), 0u) << "got: " << error << "\nfor: " << k.text;
    }
}

TEST(AnimationAssets, LoadingReadsFromTheAssetsFolderAndNamesAMissingFile) {
    const Engine::Testing::TempFolder folder("animation");
    folder.Write("anim/arms.controller.json", R"({ "name": "arms", "layers": [ { "name": "Base",
        "states": [ { "name": "Idle", "clip": "Idle" } ] } ] })");
    // The assets root is shared by the whole process, so the old one is kept and put back for the
    // tests that follow.
    const std::filesystem::path previous = Assets::Root();
    Assets::SetRoot(folder.Path());
    std::string error;
    const std::optional<Controller> c = LoadController("anim/arms.controller.json", &error);
    const std::optional<Clip> missing = LoadClip("anim/none.clip.json", &error);
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // skip the reset, leaving later tests pointed at a temporary folder.
    Assets::SetRoot(previous);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->layers[0].states[0].name, "Idle");
    EXPECT_FALSE(missing);
    // The path appears as it was asked for, relative to the assets folder and not as a full path
    // on disk.
    EXPECT_EQ(error, "anim/none.clip.json: (top): missing or unreadable");
}

TEST(AnimationAssets, ClipEventsJoinTheirClipsInTimeOrder) {
    const char* text = R"({ "clips": [ { "clip": "Pistol Reload", "events": [
        { "time": 1.1, "name": "FillAmmunition", "int": 0 }, { "time": 0.2, "name": "MagOut" } ] },
        { "clip": "Idle", "events": [] } ] })";
    std::optional<ClipEventSet> set = ReadClipEventsText(text, "Arms.events.json");
    ASSERT_TRUE(set);
    // The clips stand in the opposite order to the list, so events matched by position instead of
    // by name would end up on the wrong clip.
    std::vector<Clip> clips(2);
    clips[0].name = "Idle";
    clips[0].length = 1;
    clips[1].name = "Pistol Reload";
    clips[1].length = 2;
    // An event already on the clip at 0.5 s falls between the new ones at 0.2 and 1.1. The result
    // must keep it and sort all three together, which appending the new events would not do.
    clips[1].events.push_back({0.5f, "Existing", 0, false});
    ASSERT_TRUE(ApplyClipEvents(*set, "Arms.events.json", clips));
    ASSERT_EQ(clips[1].events.size(), 3u);
    EXPECT_EQ(clips[1].events[0].name, "MagOut");
    EXPECT_EQ(clips[1].events[1].name, "Existing");
    EXPECT_EQ(clips[1].events[2].name, "FillAmmunition");
    // The list gives an int of 0, which still counts as given.
    EXPECT_TRUE(clips[1].events[2].hasInt);
    EXPECT_TRUE(clips[0].events.empty());
}

// Covers both steps at which a list can be refused. Most rows fail while being read; the last two
// read fine and fail only against the clips, because a clip's name and length are not known before
// that.
TEST(AnimationAssets, BrokenClipEventsAreRefusedWholeWithTheirPlace) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "e.json: (top): not valid JSON"},
        {R"({})", "e.json: (top): missing \"clips\""},
        {R"({ "clips": {} })", "e.json: clips: expected an array"},
        {R"({ "clips": [], "x": 1 })", "e.json: (top): unknown key \"x\""},
        {R"({ "clips": [ { "events": [] } ] })", "e.json: clips[0]: missing \"clip\""},
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": -1, "name": "a" } ] } ] })",
         "e.json: clips[0].events[0].time: -1 is outside"},
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": 0, "name": "" } ] } ] })",
         "e.json: clips[0].events[0].name: expected a non-empty text"},
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": 0, "name": "a", "int": 1.5 } ] } ] })",
         "e.json: clips[0].events[0].int: expected a whole number"},
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": 0, "name": "a", "int": 9999999999 } ] } ] })",
         "e.json: clips[0].events[0].int: expected a whole number"},
        // Read fine, but does not fit the clips it meets.
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": 0, "name": "a" } ] }, { "clip": "Gone" } ] })",
         "e.json: clips[1].clip: no clip \"Gone\""},
        {R"({ "clips": [ { "clip": "Idle", "events": [ { "time": 0, "name": "a" }, { "time": 3, "name": "b" } ] } ] })",
         "e.json: clips[0].events[1].time: 3 is past the end of \"Idle\""},
    };
    for (const Case& c : cases) {
        // Every row meets a new clip called "Idle", one second long and without events, so
        // anything found on it afterwards was put there by this row.
        std::vector<Clip> clips(1);
        clips[0].name = "Idle";
        clips[0].length = 1;
        std::string error;
        // A time of -1 is refused here without knowing any clip, but a time of 3 passes and is
        // caught only when compared with the clip's length of 1.
        std::optional<ClipEventSet> set = ReadClipEventsText(c.text, "e.json", &error);
        // A list that reads must then fail to apply. If both steps succeeded, this expectation
        // would report it; if reading failed, the message below is the one from the reader.
        if (set) {
            EXPECT_FALSE(ApplyClipEvents(*set, "e.json", clips, &error)) << c.text;
        }
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  got: " << error;
        // In the last two rows the first event fits "Idle" and the fault comes after it. The clip
        // must still be empty, so the whole list has to be checked before any event is added.
        EXPECT_TRUE(clips[0].events.empty()) << c.text;
    }
}
