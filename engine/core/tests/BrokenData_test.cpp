// Hostile and broken data files: every one is refused with one error line naming the file and the place,
// nothing of it stays behind, and nothing throws, wraps a number or runs out of stack.
#include "engine/core/Assets.h"
#include "engine/core/DataText.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/SceneFormat.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

using namespace Engine;

namespace {

enum class Gear { Low = 1, High = 2 };
// Pairs each name with its value. A file may also give the number, so 2 is read as High, while 7,
// 1.5 and 4294967297 match no value and are refused.
ENGINE_ENUM(Gear, {{"Low", 1}, {"High", 2}})

struct GaugeInfo : DataAsset {
    ENGINE_DATA_ASSET(GaugeInfo, DataAsset)
public:
    int level = 0;
    // Files give both pointers as asset paths, so a data asset can lead to another data asset or
    // to a template. The tests of circular references build their rings from these links.
    GaugeInfo* next = nullptr;
    Template* shape = nullptr;
};

// Gathers fields of many kinds, so that one behaviour type can carry bad integers, floats,
// enumeration values, rotations, lists, asset paths and callback arguments.
struct Gauge : Behaviour {
    ENGINE_BEHAVIOUR(Gauge, Behaviour)
public:
    int value = 0;
    // Both ends are easy to overrun: 256 would wrap to 0 and -1 to 255 if the reader cast the
    // number without a range check.
    std::uint8_t small = 0;
    // Holds values up to 18446744073709551615, so a reader that went through a signed 64-bit
    // integer would lose the upper half of the range.
    std::uint64_t big = 0;
    std::int64_t wide = 0;
    int count = 0;
    float rate = 0;
    float speed = 0;
    Gear gear = Gear::Low;
    Quaternion turn{1, 0, 0, 0};
    std::vector<int> list;
    std::string label;
    Template* spawn = nullptr;
    GaugeInfo* info = nullptr;
    CallbackList<> onPoke;
    std::any last;

    // Takes std::any, so the signature does not fix the type of the argument. A bad "arg" is still
    // refused while the scene is read, before any call is made.
    void Take(std::any a) { last = std::move(a); }
};

}  // namespace

ENGINE_REGISTER(GaugeInfo) {
    // These names are the keys in the files and also part of the place in an error line, so
    // renaming one breaks the texts expected below.
    t.Field("level", &GaugeInfo::level).Field("next", &GaugeInfo::next).Field("shape", &GaugeInfo::shape);
}
ENGINE_REGISTER(Gauge) {
    // Count differs from Field in that it also refuses negative numbers: "count": -1 and "rate":
    // -0.5 fail although int and float can hold them, while 0 is accepted.
    t.Field("value", &Gauge::value)
        .Field("small", &Gauge::small)
        .Field("big", &Gauge::big)
        .Field("wide", &Gauge::wide)
        .Count("count", &Gauge::count)
        .Count("rate", &Gauge::rate)
        .Field("speed", &Gauge::speed)
        .Field("gear", &Gauge::gear)
        .Field("turn", &Gauge::turn)
        .Field("list", &Gauge::list)
        .Field("label", &Gauge::label)
        .Field("spawn", &Gauge::spawn)
        .Field("info", &Gauge::info)
        .Field("onPoke", &Gauge::onPoke);
    // Registered by name because callback entries in the scene texts name their method as "Take".
    t.Method("Take", &Gauge::Take);
}

namespace {

// Puts open in front of inner and close behind it, levels times each: Nested(2, "[", "1", "]")
// gives [[1]], and 0 levels leave inner alone. It loops instead of recursing, so a deep text costs
// no stack while it is built.
std::string Nested(int levels, const std::string& open, const std::string& inner, const std::string& close) {
    std::string out;
    // This is the exact final length, so thousands of appends need no reallocation.
    out.reserve(static_cast<size_t>(levels) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < levels; ++i)
        out += open;
    out += inner;
    for (int i = 0; i < levels; ++i)
        out += close;
    return out;
}

// An object with `levels` objects in its line of children (1: the object alone).
std::string ObjectChain(int levels) {
    // The leaf is itself a level, hence levels - 1 parents around it; levels must be at least 1. A
    // parent opens one brace and one bracket, so n levels nest 2 * (n - 1) + 1 deep.
    return Nested(levels - 1, R"({"name": "n", "children": [)", R"({"name": "leaf"})", "]}");
}

// Deep enough to run any recursive reader out of stack: 10,000 levels under the sanitizers.
constexpr int kHostileDepth = 10000;

// Gives each test its own assets folder and an empty asset cache, next to a world with a fixed
// clock. The assets root and cache are reached through static calls and outlive a test, so they
// are set up again each time.
class BrokenDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test name in the path keeps tests apart when they run at the same time in separate
        // processes.
        dir = std::filesystem::temp_directory_path() /
              ("broken_data_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        Assets::SetRoot(dir);
        Assets::ClearCache();
        // The tests load the scene by this name, and the world looks for it in
        // scenes/Broken.scene.json, so that is the path to write.
        world.SetSceneList({"Broken"});
    }
    void TearDown() override {
        // Emptied before the folder goes, so that the next test cannot be handed an asset read
        // from this one's files.
        Assets::ClearCache();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // loader opens the file. An existing file is replaced.
        std::ofstream(dir / rel) << text;
    }

    std::filesystem::path dir;
    World world{WorldOptions{.fixedClock = true}};
};

struct BrokenCase {
    std::string json;
    std::string error;  // expected within the one error line, after "<file>: "
};

TEST_F(BrokenDataTest, BrokenScenesAreRefusedWithThePlaceAndLeaveNothing) {
    // Left open on purpose: a case adds one field and then closes the behaviour, its array, the
    // object, its array and the file with }]}]}.
    const std::string gauge = R"({"objects": [{"behaviours": [{"type": "Gauge", )";
    const std::string at = "objects[0].behaviours[0] (Gauge).";
    // Several integers would go unnoticed after a plain cast to 32 bits: 4294967297 is 2^32 + 1
    // and would become 1, the value of Gear::Low, and 18446744073709551615 would become -1. Others
    // lie one step past a limit, such as 256 and -2147483649. 1e300 and 1e39 are finite as double
    // but too large for float. The unfinished array fails at column 14, where a closing brace
    // stands in place of an element.
    const BrokenCase cases[] = {
        {R"({"objects": [{"name": 5}]})", "objects[0]: \"name\" must be a text"},
        {R"({"objects": [{"name": "A", "children": [{"name": ["x"]}]}]})",
         "objects[0].children[0]: \"name\" must be a text"},
        {R"({"objects": [{"id": 1}]})", "objects[0]: \"id\" must be a text"},
        {R"({"objects": [{"tag": null}]})", "objects[0]: \"tag\" must be a text"},
        {R"({"objects": [{"behaviours": [{"type": 3}]}]})", "objects[0].behaviours[0]: a behaviour needs a"},
        {R"({"objects": [{"behaviours": [{"type": "Gauge", "id": {}}]}]})",
         "objects[0].behaviours[0]: \"id\" must be a text"},
        {R"({"objects": [{"layer": 4294967297}]})", "objects[0]: unknown layer 4294967297"},
        {R"({"objects": [{"layer": -1}]})", "objects[0]: unknown layer -1"},
        {"[1, 2]", "(top): a scene file is an object with \"objects\""},
        {R"({"objects": {}})", "(top): expected an array of objects"},
        {R"({"objects": [], "extra": 1})", "(top): unknown key \"extra\""},
        {"{\"objects\": [}", "(top): not valid JSON: parse error at line 1, column 14"},
        {gauge + R"("value": 18446744073709551615}]}]})",
         at + "value: integer 18446744073709551615 out of range (-2147483648..2147483647)"},
        {gauge + R"("value": 4294967296}]}]})", at + "value: integer 4294967296 out of range"},
        {gauge + R"("value": -2147483649}]}]})", at + "value: integer -2147483649 out of range"},
        {gauge + R"("small": 256}]}]})", at + "small: integer 256 out of range (0..255)"},
        {gauge + R"("small": -1}]}]})", at + "small: integer -1 out of range"},
        {gauge + R"("big": -1}]}]})", at + "big: integer -1 out of range"},
        {gauge + R"("wide": 9223372036854775808}]}]})", at + "wide: integer 9223372036854775808 out of"},
        {gauge + R"("list": [1, 2, 18446744073709551615]}]}]})", at + "list[2]: integer"},
        {gauge + R"("count": -1}]}]})", at + "count: must not be negative"},
        {gauge + R"("rate": -0.5}]}]})", at + "rate: must not be negative"},
        {gauge + R"("speed": 1e300}]}]})", at + "speed: number 1e+300 out of range"},
        {gauge + R"("gear": 7}]}]})", at + "gear: no enumeration value 7"},
        {gauge + R"("gear": 4294967297}]}]})", at + "gear: no enumeration value 4294967297"},
        {gauge + R"("gear": 1.5}]}]})", at + "gear: no enumeration value 1.5"},
        {gauge + R"("turn": [0, 0, 0, 0]}]}]})", at + "turn: expected Euler angles"},
        {gauge + R"("turn": [1e39, 0, 0]}]}]})", at + "turn: expected Euler angles"},
        {R"({"objects": [{"id": "g", "behaviours": [{"type": "Gauge", "onPoke": [{"target": "g", "method": "Take", "arg": 4294967296}]}]}]})",
         at + "onPoke[0].arg: integer 4294967296 out of range"},
        {R"({"objects": [{"id": "g", "behaviours": [{"type": "Gauge", "onPoke": [{"target": "g", "method": "Take", "arg": 1e300}]}]}]})",
         at + "onPoke[0].arg: number 1e+300 out of range"},
        {R"({"objects": [{"id": "g", "behaviours": [{"type": "Gauge", "onPoke": [{"target": 5, "method": "Take"}]}]}]})",
         at + "onPoke[0]: expected an object id"},
        // What a referenced file gets wrong is told in the scene's own line, not in a second one.
        {gauge + R"("spawn": "templates/nameless.json"}]}]})",
         at + "spawn: templates/nameless.json: root: \"name\" must be a text"},
        {gauge + R"("info": "data/missing.json"}]}]})", at + "info: Asset \"data/missing.json\" not found"},
        {gauge + R"("info": "../outside.json"}]}]})",
         at + "info: Asset path \"../outside.json\" is not inside the assets folder"},
    };
    // Needed by the "spawn" case alone, whose one line must hold both places: the field in the
    // scene and the root of the template.
    Write("templates/nameless.json", R"({"root": {"name": 5}})");
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.json);
        Write("scenes/Broken.scene.json", c.json);
        // A new capture for each case lets the count below expect exactly one error.
        Log::Capture capture;
        auto op = world.LoadSceneAsync("Broken", LoadSceneMode::Additive);
        // Loading is asynchronous, and one frame has to be enough to finish it. A refused scene
        // counts as done but not as succeeded.
        world.Frame();
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_EQ(world.FindScene("Broken"), nullptr);
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
        EXPECT_TRUE(capture.Contains(Log::Level::Error, "scenes/Broken.scene.json: " + c.error))
            << (capture.Lines().empty() ? "" : capture.Lines().back().text);
    }
}

// Integers such as -2147483648 and 255 are the last that fit, so a range check that is too strict
// by one fails here. -3.4e38 lies just inside the float range, which ends near 3.4028e38.
TEST_F(BrokenDataTest, NumbersThatFitTheirFieldsExactlyStillLoad) {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::string error;
    ASSERT_TRUE(Detail::ReadSceneText(R"({"objects": [{"layer": 31, "behaviours": [{"type": "Gauge",
        "value": -2147483648, "small": 255, "big": 18446744073709551615, "wide": -9223372036854775808,
        "count": 0, "rate": 2.5, "speed": -3.4e38, "gear": 2, "list": [2147483647]}]}]})",
                                      "scenes/Edges.scene.json", roots, error))
        << error;
    // Stops the test on a wrong count, because roots[0] is read next.
    ASSERT_EQ(roots.size(), 1u);
    const auto* g = roots[0]->GetBehaviour<Gauge>();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->value, INT32_MIN);
    EXPECT_EQ(g->small, 255);
    EXPECT_EQ(g->big, UINT64_MAX);
    EXPECT_EQ(g->wide, INT64_MIN);
    EXPECT_FLOAT_EQ(g->rate, 2.5f);
    EXPECT_FLOAT_EQ(g->speed, -3.4e38f);
    // The file gave the number 2 rather than a name.
    EXPECT_EQ(g->gear, Gear::High);
    EXPECT_EQ(g->list, std::vector<int>{2147483647});
    EXPECT_EQ(roots[0]->Layer(), 31);
}

TEST_F(BrokenDataTest, BrokenTemplatesAndDataAssetsAreRefusedWithThePlace) {
    struct AssetCase {
        bool isTemplate;
        std::string json;
        std::string error;
    };
    // Places in a template start at "root", while a data asset has no object around its fields, so
    // there the place is the field name itself.
    const AssetCase cases[] = {
        {true, R"({"root": {"name": 5}})", "root: \"name\" must be a text"},
        {true, R"({"root": {"name": "A", "children": [{"tag": 1}]}})", "root.children[0]: \"tag\" must be"},
        {true, R"({"root": {"behaviours": [{"type": "Gauge", "value": 18446744073709551615}]}})",
         "root.behaviours[0] (Gauge).value: integer 18446744073709551615 out of range"},
        {true, R"({"root": {}, "other": 1})", "(top): a template file is an object with one \"root\""},
        {true, "{\"root\": ", "(top): not valid JSON"},
        {false, R"({"type": 5})", "(top): a data asset is an object with a \"type\""},
        {false, R"([{"type": "GaugeInfo"}])", "(top): a data asset is an object with a \"type\""},
        {false, R"({"type": "GaugeInfo", "level": 9223372036854775807})",
         "level: integer 9223372036854775807 out of range"},
        {false, R"({"type": "GaugeInfo", "next": 3})", "next: expected an asset path"},
    };
    for (const AssetCase& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string file = c.isTemplate ? "templates/t.template.json" : "data/a.asset.json";
        // The passes overwrite the same two paths without clearing the cache, so a refused read
        // that was remembered would answer a later case with an earlier error.
        Write(file, c.json);
        Log::Capture capture;
        std::string error;
        if (c.isTemplate)
            EXPECT_EQ(Assets::LoadTemplate(file, &error), nullptr);
        else
            EXPECT_EQ(Assets::Load<GaugeInfo>(file, &error), nullptr);
        EXPECT_NE(error.find(file + ": " + c.error), std::string::npos) << error;
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
        // The text handed back to the caller is also the one that is logged.
        EXPECT_TRUE(capture.Contains(Log::Level::Error, error));
    }
}

TEST_F(BrokenDataTest, TemplatesAndDataAssetsThatReferToThemselvesAreRefusedNamingTheChain) {
    // Sets up three rings: a template that spawns itself, one that runs through two templates and
    // a data asset, and one of two data assets. The mixed ring is only noticed if templates and
    // data assets are tracked in one common chain.
    Write("templates/self.json",
          R"({"root": {"behaviours": [{"type": "Gauge", "spawn": "templates/self.json"}]}})");
    Write("templates/a.json",
          R"({"root": {"behaviours": [{"type": "Gauge", "spawn": "templates/b.json"}]}})");
    Write("templates/b.json", R"({"root": {"behaviours": [{"type": "Gauge", "info": "data/b.json"}]}})");
    Write("data/b.json", R"({"type": "GaugeInfo", "shape": "templates/a.json"})");
    Write("data/x.json", R"({"type": "GaugeInfo", "next": "data/y.json"})");
    Write("data/y.json", R"({"type": "GaugeInfo", "next": "data/x.json"})");
    struct CycleCase {
        bool isTemplate;
        std::string file;
        std::string chain;
    };
    // A chain starts at the file that was asked for and ends by repeating the file that closes the
    // ring.
    const CycleCase cases[] = {
        {true, "templates/self.json", "templates/self.json -> templates/self.json"},
        {true, "templates/a.json", "templates/a.json -> templates/b.json -> data/b.json -> templates/a.json"},
        {false, "data/x.json", "data/x.json -> data/y.json -> data/x.json"},
    };
    for (const CycleCase& c : cases) {
        SCOPED_TRACE(c.file);
        Log::Capture capture;
        std::string error;
        if (c.isTemplate)
            EXPECT_EQ(Assets::LoadTemplate(c.file, &error), nullptr);
        else
            EXPECT_EQ(Assets::Load<GaugeInfo>(c.file, &error), nullptr);
        EXPECT_NE(error.find(c.chain), std::string::npos) << error;
        EXPECT_EQ(error.find(c.file + ": "), 0u) << "the outermost file leads the line: " << error;
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    }
    // Nothing half-read was cached: a fixed file loads.
    Write("templates/b.json", R"({"root": {"behaviours": [{"type": "Gauge"}]}})");
    // The new b.json has no "info", so the references now run from a.json to b.json and stop
    // there.
    EXPECT_NE(Assets::LoadTemplate("templates/a.json"), nullptr);
}

TEST_F(BrokenDataTest, DeeplyNestedFilesAreRefusedWithoutRunningOutOfStack) {
    const std::string gauge = R"({"objects": [{"behaviours": [{"type": "Gauge", "list": )";
    // The second scene has to pass the bracket limit to reach the object limit: 51 objects nest 2
    // * 50 + 1 = 101 deep, and the outer object and its array make it 103, still below 128. The
    // last two scenes put the nesting inside a field value, once as arrays and once as objects,
    // where the depth of game objects plays no part.
    const BrokenCase scenes[] = {
        {R"({"objects": [)" + ObjectChain(kHostileDepth) + "]}", "(top): nested deeper than 128 levels"},
        {R"({"objects": [)" + ObjectChain(kMaxObjectDepth + 1) + "]}",
         "objects nested deeper than 50 levels"},
        {gauge + Nested(kHostileDepth, "[", "1", "]") + "}]}]}", "(top): nested deeper than 128 levels"},
        {gauge + Nested(kHostileDepth, R"({"a": )", "1", "}") + "}]}]}", "(top): nested deeper than 128"},
    };
    for (const BrokenCase& c : scenes) {
        SCOPED_TRACE(c.error);
        std::vector<std::unique_ptr<GameObject>> roots;
        std::string error;
        // The text comes from memory and no such file is written; the path is there to be named in
        // the error.
        EXPECT_FALSE(Detail::ReadSceneText(c.json, "scenes/Deep.scene.json", roots, error));
        EXPECT_TRUE(roots.empty());
        EXPECT_EQ(error.find("scenes/Deep.scene.json: "), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    // Template and data asset texts have entry points of their own, so the limit is checked for
    // each of them too.
    EXPECT_EQ(Detail::ReadTemplateText(R"({"root": )" + ObjectChain(kHostileDepth) + "}", "t.json", error),
              nullptr);
    EXPECT_NE(error.find("t.json: (top): nested deeper than 128 levels"), std::string::npos) << error;
    EXPECT_EQ(Assets::ReadAssetText(
                  R"({"type": "GaugeInfo", "level": )" + Nested(kHostileDepth, "[", "", "]") + "}", "a.json",
                  GaugeInfo::StaticType(), error),
              nullptr);
    EXPECT_NE(error.find("a.json: (top): nested deeper than 128 levels"), std::string::npos) << error;

    // Brackets inside texts are not nesting.
    const std::string name = std::string(1000, '[') + R"(\"[)";
    // The name holds 1001 brackets, far over the limit if they were counted. Its escaped quote
    // must not be taken for the end of the text, or the bracket after it would count as nesting.
    EXPECT_NE(Detail::ReadTemplateText(R"({"root": {"name": ")" + name + R"("}})", "b.json", error), nullptr)
        << error;
}

TEST_F(BrokenDataTest, TreesAtTheDepthLimitLoadAndCopyButDeeperOnesAreNotCopied) {
    // This is the deepest tree allowed: 49 parents and the leaf.
    Write("templates/deep.json", R"({"root": )" + ObjectChain(kMaxObjectDepth) + "}");
    Template* deep = Assets::LoadTemplate("templates/deep.json");
    ASSERT_NE(deep, nullptr);
    GameObject* copy = world.Instantiate(*deep);
    ASSERT_NE(copy, nullptr);

    // One level more, built by code rather than read: refused when copied.
    GameObject* leaf = copy;
    // No object in the chain has more than one child, so following the first child leads to the
    // deepest object.
    while (leaf->ChildCount() > 0)
        leaf = leaf->Child(0);
    // Brings the tree to 51 levels. Creating the object is allowed; the limit applies when the
    // tree is copied.
    GameObject::Create("deeper", leaf);
    Log::Capture capture;
    EXPECT_EQ(world.Instantiate(*copy), nullptr);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "nested deeper than 50 levels"));
}

TEST_F(BrokenDataTest, TheTreeDumpShowsTextsThatAreNotUtf8InsteadOfThrowing) {
    GameObject* o = GameObject::Create("Holder");
    o->AddBehaviour(Gauge::StaticType());
    // The escape ends at the space. A hexadecimal digit directly after it would be read as part of
    // the escape.
    o->GetBehaviour<Gauge>()->label = "bad \xff byte";  // set by code: files cannot hold it
    const std::string dump = world.DumpTree(true);
    // The byte FF never occurs in valid UTF-8, so the dump puts the replacement character U+FFFD
    // there, which is EF BF BD in UTF-8.
    EXPECT_NE(dump.find("\"label\":\"bad \xEF\xBF\xBD byte\""), std::string::npos) << dump;
}

TEST(DataTextTest, BracketDepthCountsOnlyBracketsOutsideTexts) {
    struct Case {
        const char* text;
        int depth;
    };
    // The object case reaches 4 through brace, bracket, brace, bracket. Escapes decide where a
    // text ends: after an escaped backslash a quote closes the text, but after an escaped
    // backslash and an escaped quote the brackets that follow are still inside it. Brackets that
    // are never closed count as well, so the depth is known even for text that is not valid JSON.
    const Case cases[] = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [[1], {"b": []}]})", 4},
        {R"(["[[[", "\"[[", "\\"])", 1},
        {R"(["\\\"[["])", 1},
        {"[[[", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Data::BracketDepth(c.text, 1000), c.depth) << c.text;
}

}  // namespace
