/*
 * Writes small JSON files into a test assets folder, loads them as scenes, templates and data
 * assets, and checks the objects, references, callbacks and log lines that result. The
 * registrations connect JSON keys and method names to the C++ members of the test types, and
 * Holder carries the field kinds that the loader has to fill. Scene loads, unloads and swaps are
 * only requested by their calls and take effect in a later Frame, so the tests step the world
 * before they look at results. Templates and data assets load directly inside the call.
 */
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/testing/CallRecorder.h"
#include "engine/testing/WorldFixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;

namespace {

enum class Mood { Calm = 0, Angry = 1 };
// These names are the spellings accepted in JSON: "Angry" loads as 1, while an unlisted word such
// as "Sleepy" makes the load fail.
ENGINE_ENUM(Mood, {{"Calm", 0}, {"Angry", 1}})

struct MoodInfo : DataAsset {
    ENGINE_DATA_ASSET(MoodInfo, DataAsset)
public:
    std::string _id;
    // Differs from the values written in the test files (9 and 4), so a field that was not read
    // would show up.
    int strength = 3;
};

struct Pair {
    ENGINE_RECORD(Pair)
public:
    std::string key;
    float value = 0;
};

struct Holder : Behaviour {
    ENGINE_BEHAVIOUR(Holder, Behaviour)
public:
    // The defaults here differ from the values in the Main scene file, so a loaded field can be
    // told from an untouched one.
    int count = 7;
    float speed = 1.5f;
    bool flag = false;
    std::string text = "default";
    Mood mood = Mood::Calm;
    Vector3 offset{0};
    Color tint;
    std::vector<int> numbers;
    std::vector<Pair> pairs;
    // Refs are written in JSON as ids from the same file. They test false once their object is
    // destroyed, which the unload tests rely on.
    Ref<GameObject> other;
    Ref<Holder> peer;
    Ref<Transform> target;
    // Filled from an asset path, not from an id, and points to the shared loaded asset.
    MoodInfo* info = nullptr;
    Template* spawn = nullptr;
    CallbackList<> onPoke;
    CallbackList<std::any> onPayload;
    Testing::CallRecorder calls;

    void Poke() { calls.Record("poke"); }
    void Say(std::string s) { calls.Record("say " + s); }
    void Take(std::any payload) {
        // any_cast to a pointer gives null on a type mismatch instead of throwing, and it needs
        // the exact type: a std::string matches, a const char* would be logged as "take other".
        const auto* s = std::any_cast<std::string>(&payload);
        calls.Record(s ? "take " + *s : "take other");
    }
};

}  // namespace

ENGINE_REGISTER(MoodInfo) {
    t.Field("_id", &MoodInfo::_id);
    t.Field("strength", &MoodInfo::strength);
}
ENGINE_REGISTER(Pair) {
    t.Field("key", &Pair::key);
    t.Field("value", &Pair::value);
}
ENGINE_REGISTER(Holder) {
    // Only names registered here are accepted as JSON keys; an unknown one such as "colour" is an
    // error. The calls recorder is left out, so it is not loadable.
    t.Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("flag", &Holder::flag)
        .Field("text", &Holder::text)
        .Field("mood", &Holder::mood)
        .Field("offset", &Holder::offset)
        .Field("tint", &Holder::tint)
        .Field("numbers", &Holder::numbers)
        .Field("pairs", &Holder::pairs)
        .Field("other", &Holder::other)
        .Field("peer", &Holder::peer)
        .Field("target", &Holder::target)
        .Field("info", &Holder::info)
        .Field("spawn", &Holder::spawn)
        .Field("onPoke", &Holder::onPoke)
        .Field("onPayload", &Holder::onPayload);
    // Registration lets a callback entry in JSON name its method as text. A name missing here,
    // such as "Fly", fails the load.
    t.Method("Poke", &Holder::Poke).Method("Say", &Holder::Say).Method("Take", &Holder::Take);
}

class SceneTest : public Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // A scene has to be on this list and also have a file. Other and Broken are listed but get
        // no file here, and the tests write the ones they need.
        _world->SetSceneList({"Main", "Other", "Broken"});
        _assets.Write("data/angry.asset.json", R"({"type": "MoodInfo", "_id": "angry", "strength": 9})");
        // The two Holders point at each other, so "hb" is used before it is defined and references
        // cannot be settled in reading order.
        _assets.Write("templates/pair.template.json", R"({"root": {"id": "a", "name": "A",
            "behaviours": [{"type": "Holder", "id": "ha", "peer": "hb", "other": "b"}],
            "children": [{"id": "b", "name": "B", "behaviours": [{"type": "Holder", "id": "hb", "peer": "ha"}]}]}})");
    }
};

TEST_F(SceneTest, LoadsEveryKindOfFieldAndResolvesReferences) {
    // Files are written before the load is requested. The root refers to ids that appear only
    // further down, and one callback list targets both an object id ("child") and a behaviour id
    // ("h").
    _assets.Write("scenes/Main.scene.json", R"({"objects": [
      {"id": "root", "name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
       "behaviours": [{"type": "Holder", "id": "h", "count": 42, "speed": 2.5, "flag": true, "text": "hi",
         "mood": "Angry", "offset": [1, 0, -1], "tint": "#FF000080", "numbers": [1, 2, 3],
         "pairs": [{"key": "k", "value": 0.5}], "other": "child", "peer": "h2", "target": "child",
         "info": "data/angry.asset.json", "spawn": "templates/pair.template.json",
         "onPoke": [{"target": "child", "method": "Poke"}, {"target": "h", "method": "Say", "arg": "x"}],
         "onPayload": [{"target": "child", "method": "Take"}]}],
       "children": [{"id": "child", "name": "Child", "active": false,
                     "behaviours": [{"type": "Holder", "id": "h2", "enabled": false}]}]}]})");
    auto op = _world->LoadSceneAsync("Main", LoadSceneMode::Additive);
    EXPECT_FALSE(op->IsDone()) << "completes in a later frame";
    _world->Frame();
    ASSERT_TRUE(op->Succeeded());
    Scene* scene = _world->FindScene("Main");
    ASSERT_NE(scene, nullptr);
    GameObject* root = scene->Find("Root");
    ASSERT_NE(root, nullptr);
    auto* h = root->GetBehaviour<Holder>();
    EXPECT_EQ(h->count, 42);
    EXPECT_FLOAT_EQ(h->speed, 2.5f);
    EXPECT_TRUE(h->flag);
    EXPECT_EQ(h->text, "hi");
    EXPECT_EQ(h->mood, Mood::Angry);
    EXPECT_EQ(h->offset, Vector3(1, 0, -1));
    // The last two hex digits of "#FF000080" are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(h->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(h->pairs.size(), 1u);
    EXPECT_EQ(h->pairs[0].key, "k");
    GameObject* child = scene->Find("Root/Child");
    // The field's type decides what an id yields. "child" names a game object, and gives the
    // object itself here but its Transform for target below; "h2" names the behaviour directly.
    EXPECT_EQ(h->other.Get(), child);
    EXPECT_EQ(h->peer.Get(), child->GetBehaviour<Holder>());
    EXPECT_EQ(h->target.Get(), &child->GetTransform());
    ASSERT_NE(h->info, nullptr);
    EXPECT_EQ(h->info->strength, 9);
    EXPECT_EQ(h->info, Assets::Load<MoodInfo>("data/angry.asset.json")) << "loaded once, same identity";
    EXPECT_FALSE(child->ActiveSelf());
    EXPECT_FALSE(child->GetBehaviour<Holder>()->Enabled());
    EXPECT_NEAR(root->GetTransform().EulerAngles().y, 90.0f, 1e-3);
    EXPECT_TRUE(root->CompareTag("Player"));

    // The child is inactive and its Holder disabled, yet the callbacks still reach it. Poke goes
    // to the child, and Say goes to h with the stored argument "x".
    h->onPoke.Invoke();
    h->onPayload.Invoke(std::any(std::string("p")));
    EXPECT_TRUE(child->GetBehaviour<Holder>()->calls.Were({"poke", "take p"}));
    EXPECT_TRUE(h->calls.Were({"say x"}));

    // Defaults stay where the file says nothing.
    EXPECT_EQ(child->GetBehaviour<Holder>()->count, 7);
    // The dump uses compact JSON without a space after the colon, and this search text depends on
    // that.
    EXPECT_NE(_world->DumpTree().find("\"count\":42"), std::string::npos);
}

TEST_F(SceneTest, BrokenFilesFailWithOneLineNamingFilePlaceAndReasonAndLeaveNothing) {
    struct Case {
        const char* json;
        const char* fragment;
    };
    // Each case breaks one thing and names a piece of the expected message. Where the fault lies
    // in a value, the message gives its place, as in objects[0].behaviours[0] (Holder).count.
    const Case cases[] = {
        {"{not json", "not valid JSON"},
        {R"({"objects": [{"behaviours": [{"type": "Nope"}]}]})", "unknown behaviour type \"Nope\""},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "count": "many"}]}]})",
         "objects[0].behaviours[0] (Holder).count: expected an integer"},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "peer": "ghost"}]}]})", "unknown id \"ghost\""},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "colour": 1}]}]})",
         "Holder has no field \"colour\""},
        {R"({"objects": [{"id": "x"}, {"id": "x"}]})", "duplicate id \"x\""},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "mood": "Sleepy"}]}]})",
         "unknown value \"Sleepy\""},
        {R"({"objects": [{"id": "o", "behaviours": [{"type": "Holder", "onPoke": [{"target": "o", "method": "Fly"}]}]}]})",
         "operation \"Fly\""},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "info": "data/missing.asset.json"}]}]})",
         "data/missing.asset.json"},
        {R"({"objects": [{"behaviours": [{"type": "Holder", "info": "../../etc/passwd"}]}]})",
         "not inside the assets folder"},
    };
    // The cases overwrite the same file and load it again, so a failed load must not keep the
    // earlier text or leave a scene behind for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        _assets.Write("scenes/Broken.scene.json", c.json);
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        Log::Capture capture;
        auto op = _world->LoadSceneAsync("Broken", LoadSceneMode::Additive);
        _world->Frame();
        // Done and succeeded are separate: a failed operation is finished too, so waiting code
        // does not hang on it.
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_EQ(_world->FindScene("Broken"), nullptr);
        EXPECT_TRUE(capture.Contains(Log::Level::Error, c.fragment))
            << (capture.Lines().empty() ? "" : capture.Lines().back().text);
        EXPECT_TRUE(capture.Contains("scenes/Broken.scene.json"));
    }
}

TEST_F(SceneTest, TemplateClonesKeepInternalReferencesInsideTheClone) {
    Template* t = Assets::LoadTemplate("templates/pair.template.json");
    ASSERT_NE(t, nullptr);
    // Ids in the template are matched anew for each clone. With one shared table, the second
    // clone's peer would lead into the first clone.
    GameObject* first = _world->Instantiate(*t, Vector3(5, 0, 0), Quaternion(1, 0, 0, 0));
    GameObject* second = _world->Instantiate(*t);
    auto* a1 = first->GetBehaviour<Holder>();
    auto* b1 = first->Child(0)->GetBehaviour<Holder>();
    EXPECT_EQ(a1->peer.Get(), b1);
    EXPECT_EQ(b1->peer.Get(), a1);
    // The object reference follows the same rule as the behaviour references: "b" means this
    // clone's own child.
    EXPECT_EQ(a1->other.Get(), first->Child(0));
    EXPECT_NE(second->GetBehaviour<Holder>()->peer.Get(), b1);
    EXPECT_EQ(first->GetTransform().Position(), Vector3(5, 0, 0));
    // Instantiate is given no scene here, and the clone lands in the active one.
    EXPECT_EQ(first->GetScene(), _world->ActiveScene());
}

TEST_F(SceneTest, UnloadDestroysWithCallbacksAndRestartMakesTheNewCopyActive) {
    _assets.Write("scenes/Main.scene.json",
                  R"({"objects": [{"name": "M", "behaviours": [{"type": "Holder"}]}]})");
    _assets.Write("scenes/Other.scene.json", R"({"objects": [{"name": "O"}]})");
    _world->LoadSceneAsync("Main", LoadSceneMode::Additive);
    _world->Frame();
    Scene* first = _world->FindScene("Main");
    _world->SetActiveScene(first);
    // A Ref, not a raw pointer, because it must be tested after its target is gone.
    Ref<Holder> old(first->Find("M")->GetBehaviour<Holder>());

    // Restart: unload and load of the same name, requested together.
    _world->UnloadSceneAsync(first);
    _world->LoadSceneAsync("Main", LoadSceneMode::Additive);
    // Both requests are carried out in this one frame. The pointer first is stale afterwards, so
    // the new copy is looked up by name.
    _world->Frame();
    EXPECT_FALSE(old);
    Scene* second = _world->FindScene("Main");
    ASSERT_NE(second, nullptr);
    _world->SetActiveScene(second);
    EXPECT_EQ(_world->ActiveScene(), second);

    // Replacing load keeps only what was marked to survive.
    GameObject* keeper = GameObject::Create("Keeper");
    _world->DontDestroyOnLoad(keeper);
    // Taken before the replacing load so that survival can be tested without touching a pointer
    // that might be dead.
    Ref<GameObject> keep(keeper);
    _world->LoadSceneAsync("Other", LoadSceneMode::Replace);
    _world->Frame();
    EXPECT_TRUE(keep);
    EXPECT_EQ(_world->FindScene("Main"), nullptr);
    EXPECT_NE(_world->FindScene("Other"), nullptr);

    Log::Capture capture;
    auto op = _world->LoadSceneAsync("NotListed", LoadSceneMode::Additive);
    // The load of an unlisted name is refused through the operation and the log, not by a null
    // return, and the result is read after a frame.
    _world->Frame();
    EXPECT_FALSE(op->Succeeded());
    EXPECT_TRUE(capture.Contains("not in the scene list"));
}

TEST_F(SceneTest, ALoadThatFailsLeavesTheLoadedScenesAsTheyWere) {
    _assets.Write("scenes/Main.scene.json",
                  R"({"objects": [{"name": "M", "behaviours": [{"type": "Holder"}]}]})");
    _assets.Write("scenes/Broken.scene.json",
                  R"({"objects": [{"name": "B", "behaviours": [{"type": "Nope"}]}]})");
    _world->LoadSceneAsync("Main", LoadSceneMode::Additive);
    _world->Frame();
    Scene* main = _world->FindScene("Main");
    ASSERT_NE(main, nullptr);
    _world->SetActiveScene(main);
    Ref<Holder> kept(main->Find("M")->GetBehaviour<Holder>());

    struct Case {
        const char* what;
        // Holds the request as a function so that it is made inside the loop, after the log
        // capture has begun.
        std::function<std::shared_ptr<AsyncOperation>()> start;
        const char* logged;
    };
    // The second case needs Other to be listed but have no file, so that file is written only
    // after the loop. The lambdas use main again and again, which works because a failed request
    // leaves that scene loaded.
    const Case cases[] = {
        {"swap for a broken file", [&] { return _world->SwapSceneAsync(main, "Broken"); },
         "unknown behaviour"},
        {"swap for a listed scene without a file", [&] { return _world->SwapSceneAsync(main, "Other"); },
         "not found"},
        {"swap for an unlisted scene", [&] { return _world->SwapSceneAsync(main, "Nowhere"); },
         "not in the scene list"},
        {"replacing load of a broken file",
         [&] { return _world->LoadSceneAsync("Broken", LoadSceneMode::Replace); }, "unknown behaviour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Capture capture;
        auto op = c.start();
        _world->Frame();
        EXPECT_TRUE(op->IsDone());
        EXPECT_FALSE(op->Succeeded());
        EXPECT_TRUE(capture.Contains(c.logged));
        // Shows that the replacement is read and checked before the old scene is given up.
        EXPECT_TRUE(kept) << "the scene that was there is still loaded";
        EXPECT_EQ(_world->ActiveScene(), main);
        // Main is the one scene. A half-built Broken scene would make this 2.
        EXPECT_EQ(_world->Scenes().size(), 1u) << "nothing of the failed file stays behind";
    }

    // A good file takes the old scene's place, as the active scene.
    _assets.Write("scenes/Other.scene.json", R"({"objects": [{"name": "O"}]})");
    auto op = _world->SwapSceneAsync(main, "Other");
    EXPECT_EQ(_world->ActiveScene(), main) << "the old scene stays until the swap runs";
    // The swap destroys main here, so the checks below find scenes by name and do not use that
    // pointer.
    _world->Frame();
    EXPECT_TRUE(op->Succeeded());
    EXPECT_FALSE(kept);
    ASSERT_NE(_world->FindScene("Other"), nullptr);
    EXPECT_EQ(_world->ActiveScene(), _world->FindScene("Other"));
    EXPECT_EQ(_world->FindScene("Main"), nullptr);
}

TEST_F(SceneTest, BrokenTemplatesAndDataAssetsFailCleanlyAndAreNotCached) {
    _assets.Write("templates/bad.template.json",
                  R"({"root": {"behaviours": [{"type": "Holder", "count": 1.5}]}})");
    _assets.Write("data/bad.asset.json", R"({"type": "MoodInfo", "strength": "very"})");
    // Holder is a registered type, but a behaviour, so as a data asset its name counts as unknown.
    _assets.Write("data/wrongtype.asset.json", R"({"type": "Holder"})");
    Log::Capture capture;
    std::string error;
    // The reason comes back through the optional error argument, starting with the file path and
    // then the place inside the file.
    EXPECT_EQ(Assets::LoadTemplate("templates/bad.template.json", &error), nullptr);
    EXPECT_NE(
        error.find("templates/bad.template.json: root.behaviours[0] (Holder).count: expected an integer"),
        std::string::npos)
        << error;
    EXPECT_EQ(Assets::Load<MoodInfo>("data/bad.asset.json"), nullptr);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "data/bad.asset.json: strength: expected an integer"));
    EXPECT_EQ(Assets::Load<MoodInfo>("data/wrongtype.asset.json"), nullptr);
    EXPECT_TRUE(capture.Contains("unknown data asset type \"Holder\""));
    // Fixed on disk, the next load succeeds: failures were not cached.
    _assets.Write("data/bad.asset.json", R"({"type": "MoodInfo", "strength": 4})");
    ASSERT_NE(Assets::Load<MoodInfo>("data/bad.asset.json"), nullptr);
    EXPECT_EQ(Assets::Load<MoodInfo>("data/bad.asset.json")->strength, 4);
}
