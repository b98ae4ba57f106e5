// The presentation pieces over NPCs: nicknames from the scene's list, the label that hides at death, the
// human's death scream and its experience label, and the label's flight.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/audio/behaviours/tests/TestSounds.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "npc/views/Human.h"
#include "npc/views/NicknamesManager.h"
#include "npc/views/NpcUI.h"
#include "ui/widgets/AddExpUI.h"

#include <set>
#include <string>
#include <vector>

using namespace GameTest;

// Tests the text and sound attached to NPCs, from the bare parsing of a name list up to scenes in
// which a death or a direct call sets them off. The fixtures build on each other: one adds tweens
// and a nickname manager, the next adds sound clips and an audio world. Many results are read
// right after the call that causes them, with no frame between, which shows that they happen at
// once. The last test moves a label away from a camera and back.
TEST(NicknamesParseTest, SplitsAtLineFeedsDropsEmptyPiecesAndTrimsNothing) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // Only pieces of no length are dropped. A carriage return stays on its name and two spaces
    // count as a name, because turning white space into something readable is left to the random
    // pick.
    const Case cases[] = {
        {"", {}},
        {"\n\n\n", {}},
        {"Zed", {"Zed"}},
        {"Zed\n", {"Zed"}},
        {"\nZed\n\nKo\n", {"Zed", "Ko"}},
        {"Zed\r\nKo", {"Zed\r", "Ko"}},
        {"  \nKo", {"  ", "Ko"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NicknamesManager::ParseNames(c.text), c.names);
    }
}

class NpcLabelsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
    }
    NicknamesManager* Names(const std::string& text) {
        // The file has to be written before the scene is added: the manager reads it as the scene
        // is created, and its error about an empty list is already logged when AddScene returns.
        _assets.Write("npc/names.txt", text);
        Engine::Scene* s = AddScene("Names", R"({"objects": [{"name": "Names", "behaviours": [
            {"type": "NicknamesManager", "_namesAsset": "npc/names.txt"}]}]})");
        return s ? s->Find("Names")->GetBehaviour<NicknamesManager>() : nullptr;
    }
    /// An NPC with a health of 100 and its label (text "Bot") over it.
    Engine::Scene* Npc() {
        // The ids tie the parts together: the label's script finds the text on its own object and
        // the health on its parent.
        return AddScene("Npc", R"({"objects": [{"id": "npc", "name": "Npc", "behaviours": [
            {"type": "HealthController", "_initSelf": true, "_startHp": 100}],
          "children": [{"id": "label", "name": "Label", "behaviours": [
            {"type": "Engine::UI::Text", "text": "Bot"},
            {"type": "NpcUI", "nicknameText": "label", "healthController": "npc"}]}]}]})");
    }
};

TEST_F(NpcLabelsTest, BlankLinesNeverGiveABlankNicknameAndWhiteSpaceReadsAnonymous) {
    // Three pieces survive the split: Ace, the three spaces and Bolt. The spaces stay in the list
    // and turn into Anonymous only when they are drawn.
    NicknamesManager* names = Names("\n\nAce\n   \n\nBolt\n\n");
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(NicknamesManager::Instance.Get(), names);
    ASSERT_EQ(names->Names().size(), 3u);
    std::set<std::string> seen;
    // With three names drawn about evenly, the chance that 300 draws miss one of them is
    // negligible.
    for (int i = 0; i < 300; ++i)
        seen.insert(names->GetRandomNickname());
    EXPECT_EQ(seen, (std::set<std::string>{"Ace", "Bolt", "Anonymous"}));
}

TEST_F(NpcLabelsTest, AnEmptyOrMissingNamesFileIsToldAndGivesAnonymous) {
    for (const char* text : {"", "\n\n"}) {
        Engine::Log::Capture log;
        NicknamesManager* names = Names(text);
        ASSERT_NE(names, nullptr);
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "npc/names.txt holds no names"));
        EXPECT_EQ(names->GetRandomNickname(), "Anonymous");
        _world->UnloadSceneAsync(names->GetGameObject().GetScene());
        // The frame lets the unload finish, so the next manager does not share the world with this
        // one.
        _world->Frame();
    }
    Engine::Log::Capture log;
    Engine::Scene* s = AddScene("Missing", R"({"objects": [{"name": "Names", "behaviours": [
        {"type": "NicknamesManager", "_namesAsset": "npc/none.txt"}]}]})");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "npc/none.txt"));
    // A file that cannot be read still leaves a working manager, which gives the same fallback as
    // an empty list.
    EXPECT_EQ(s->Find("Names")->GetBehaviour<NicknamesManager>()->GetRandomNickname(), "Anonymous");
}

TEST_F(NpcLabelsTest, TheLabelTakesANicknameWhenItStartsAndHidesForGoodAtDeath) {
    // The manager's scene comes first, so that it is there to be asked when the label starts in
    // the first frame.
    Names("Ace\n");
    Engine::Scene* s = Npc();
    Engine::UI::Text* text = s->Find("Npc/Label")->GetBehaviour<Engine::UI::Text>();
    EXPECT_EQ(text->text, "Bot") << "not before it starts";
    _world->Frame();
    EXPECT_EQ(text->text, "Ace");

    HealthController* health = s->Find("Npc")->GetBehaviour<HealthController>();
    NpcUI* label = s->Find("Npc/Label")->GetBehaviour<NpcUI>();
    health->Kill();
    // No frame has run since the kill, so the label hides in answer to the death event and not in
    // an update.
    EXPECT_FALSE(label->GetGameObject().ActiveSelf());
    // Hide let go of the death: a revived and killed again NPC leaves a label shown again alone.
    label->Show();
    health->Reset();
    health->Kill();
    EXPECT_TRUE(label->GetGameObject().ActiveSelf());
}

TEST_F(NpcLabelsTest, WithoutAManagerTheLabelKeepsItsSceneText) {
    // Names is not called here, so the label starts with no manager to ask and has to leave its
    // text alone.
    Engine::Scene* s = Npc();
    _world->RunFrames(2);
    EXPECT_EQ(s->Find("Npc/Label")->GetBehaviour<Engine::UI::Text>()->text, "Bot");
}

class AddExpLabelTest : public NpcLabelsTest {
protected:
    void SetUp() override {
        NpcLabelsTest::SetUp();
        using Engine::Audio::Test::WriteToneWav;
        // Each clip asset points to a short tone written beside it, so the scenes can name real,
        // playable files.
        for (const char* clip : {"scream0", "scream1", "scream2"}) {
            WriteToneWav(_assets.Path() / (std::string("audio/") + clip + ".wav"), 440, 0.3f);
            _assets.Write(
                std::string("audio/") + clip + ".clip.json",
                std::string(R"({"type": "Engine::Audio::ClipAsset", "file": "audio/)") + clip + R"(.wav"})");
        }
        Engine::Audio::AudioConfig config;
        config.output = Engine::Audio::OutputKind::Loopback;
        Engine::Audio::AudioWorld::Install(*_world, config);
    }
    // The argument is pasted in as a JSON array, so "[]" makes a human without screams. The label
    // starts hidden at a height of 2 and flies 1 unit in 1 s, which ends at 3 in transparent red.
    Engine::Scene* HumanScene(const std::string& clips) {
        return AddScene("Humans", R"({"objects": [{"id": "h", "name": "Human", "behaviours": [
            {"type": "HealthController", "_initSelf": true, "_startHp": 100},
            {"type": "Engine::Audio::AudioSource", "id": "voice"},
            {"type": "Human", "addExpUI": "exp", "auidoSource": "voice", "healthController": "h",
             "deathAudioClips": )" + clips +
                                      R"(}],
          "children": [{"id": "up", "name": "Exp", "active": false, "position": [0, 2, 0], "behaviours": [
            {"type": "Engine::UI::Text", "text": "+10", "color": [1, 1, 0, 1]},
            {"type": "AddExpUI", "id": "exp", "expAddedText": "up", "flyDistance": 1, "flyDuration": 1,
             "textEndColor": [1, 0, 0, 0]}]}]}]})");
    }
};

TEST_F(AddExpLabelTest, TheLabelRisesAlongItsParentsUpAxisFadesAndHides) {
    Engine::Scene* s = HumanScene("[]");
    Engine::GameObject& body = *s->Find("Human");
    body.GetTransform().SetRotation(Engine::Math::Euler({0, 0, 90}));  // the parent's up is now -x
    Engine::GameObject& exp = *s->Find("Human/Exp");
    Engine::UI::Text* text = exp.GetBehaviour<Engine::UI::Text>();
    body.GetBehaviour<Human>()->ShowAddExpUI();
    EXPECT_TRUE(exp.ActiveSelf());
    _world->RunFrames(30);
    const Engine::Vector3 half = exp.GetTransform().LocalPosition();
    // With the parent turned on its side, a rise along the world's up axis would show here as a
    // sideways move.
    EXPECT_FLOAT_EQ(half.x, 0);
    // Halfway through its second the label must be clearly under way but not there yet; the wide
    // bounds do not tie the test to one easing curve.
    EXPECT_GT(half.y, 2.3f);
    EXPECT_LT(half.y, 3.0f);
    EXPECT_LT(text->color.a, 1.0f);
    EXPECT_GT(text->color.a, 0.0f);
    // Together with the first 30 this makes 61 frames, one more than the flight needs.
    _world->RunFrames(31);
    EXPECT_FALSE(exp.ActiveSelf()) << "hidden at the end of its flight";
    EXPECT_NEAR(exp.GetTransform().LocalPosition().y, 3.0f, 1e-4f);
    EXPECT_NEAR(text->color.a, 0.0f, 1e-4f);
    // Green falls from 1 to 0 on the way to the end colour, which shows that the whole colour is
    // blended and not just its alpha.
    EXPECT_NEAR(text->color.g, 0.0f, 1e-4f);

    // The next show starts again from the authored place and colour.
    body.GetBehaviour<Human>()->ShowAddExpUI();
    // Read before a frame runs, so the place and colour must be put back by the call itself;
    // otherwise the second flight would start at 3, already invisible.
    EXPECT_FLOAT_EQ(exp.GetTransform().LocalPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    EXPECT_FLOAT_EQ(text->color.g, 1.0f);
}

TEST_F(AddExpLabelTest, HitsWhileTheLabelFliesDoNotRestartIt) {
    Engine::Scene* s = HumanScene("[]");
    Human* human = s->Find("Human")->GetBehaviour<Human>();
    Engine::GameObject& exp = *s->Find("Human/Exp");
    human->ShowAddExpUI();
    // 40 of the flight's 60 frames, so the label is well up when the further calls come.
    _world->RunFrames(40);
    const float y = exp.GetTransform().LocalPosition().y;
    for (int i = 0; i < 5; ++i) {
        human->ShowAddExpUI();
        EXPECT_GE(exp.GetTransform().LocalPosition().y, y) << "not put back at its start";
        _world->Frame();
    }
    // 40 + 5 + 20 is 65 frames, just past the first flight's end. Had one of the five calls
    // restarted it, the label would still be flying here.
    _world->RunFrames(20);
    EXPECT_FALSE(exp.ActiveSelf()) << "the first flight ended on its own time";
}

TEST_F(AddExpLabelTest, ADeathPlaysOneOfTheScreamsAndADisabledHumanStaysSilent) {
    Engine::Scene* s =
        HumanScene(R"(["audio/scream0.clip.json", "audio/scream1.clip.json", "audio/scream2.clip.json"])");
    Engine::GameObject& body = *s->Find("Human");
    auto* voice = body.GetBehaviour<Engine::Audio::AudioSource>();
    std::set<const Engine::Audio::ClipAsset*> screams;
    HealthController* health = body.GetBehaviour<HealthController>();
    // If the three clips are drawn evenly, 30 deaths miss one of them about once in 64,000 runs.
    for (int i = 0; i < 30; ++i) {
        health->Kill();
        ASSERT_TRUE(voice->IsPlaying());
        screams.insert(voice->GetClipAsset());
        // Both steps prepare the next round: a voice still sounding would satisfy the check
        // without a new scream, and the health must be revived before it can die again.
        voice->Stop();
        health->Reset();
    }
    EXPECT_EQ(screams.size(), 3u) << "every clip can be picked";

    // Disabling drops the subscription to the death and enabling does not bring it back, so a
    // human switched off once stays silent for good.
    body.GetBehaviour<Human>()->SetEnabled(false);
    body.GetBehaviour<Human>()->SetEnabled(true);
    health->Kill();
    EXPECT_FALSE(voice->IsPlaying()) << "the subscription is made once, on creation";
}

TEST_F(AddExpLabelTest, AHumanWithoutScreamsDiesQuietly) {
    // An empty list leaves nothing to pick from, and the death must pass without starting the
    // voice.
    Engine::Scene* s = HumanScene("[]");
    s->Find("Human")->GetBehaviour<HealthController>()->Kill();
    EXPECT_FALSE(s->Find("Human")->GetBehaviour<Engine::Audio::AudioSource>()->IsPlaying());
}

class LabelRangeTest : public WorldFixture {};

TEST_F(LabelRangeTest, ALabelDrawsOnlyWhileTheViewIsNearWithALittleGrace) {
    Engine::Render::RenderWorld::Install(*_world);
    Engine::Scene* scene = LoadScene("Range", R"({"objects": [
        {"name": "Eye", "behaviours": [{"type": "Engine::Render::SceneCamera"}]},
        {"name": "Label", "position": [0, 0, 10], "behaviours": [
            {"type": "Engine::UI::Canvas", "mode": "WorldSpace"},
            {"type": "LabelRange", "_showDistance": 20, "_hysteresis": 2}]}]})");
    Engine::Transform& label = Object(scene, "Label")->GetTransform();
    auto* canvas = Get<Engine::UI::Canvas>(scene, "Label");
    // The order matters, because the answer depends on the step before. A drawn label goes only
    // beyond 20 + 2 = 22, and a hidden one returns only within 20. So 21 keeps it drawn on the way
    // out but hidden on the way back, which stops it from flickering at the edge.
    const struct {
        float z;
        bool drawn;
    } walk[] = {{10, true}, {21, true}, {23, false}, {21, false}, {19, true}, {5, true}};
    for (const auto& step : walk) {
        SCOPED_TRACE(step.z);
        label.SetPosition({0, 0, step.z});
        // The range is checked as the frame runs, so each new position needs one before the canvas
        // is read.
        _world->Frame();
        EXPECT_EQ(canvas->Behaviour::Enabled(), step.drawn);
    }
}
