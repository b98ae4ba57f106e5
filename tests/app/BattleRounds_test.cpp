// Whole rounds as a player plays them, from the menu and back, in each of the four modes on both maps, with
// scripted input on the real game. Armed modes end through the revive countdown on the death panel, whose
// best score is stored and shown again in the next round; the monster modes hunt humans until the player
// leaves through the pause panel.
#include "GameFixture.h"
#include "app/Display.h"
#include "app/Interface.h"
#include "app/Script.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/aikit/AiController.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Text.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"
#include "player/character/PlayerController.h"
#include "ui/widgets/AddExpUI.h"

#include <sstream>
#include <string>

using namespace GameTest;

namespace {

struct Round {
    const char* modeButton;
    const char* mapButton;
    const char* scene;
    const char* body;  // the monster body the mode shows, or null for the first-person player
    const char* prey;  // the template of what the monster hunts
};

std::string Name(const testing::TestParamInfo<Round>& info) {
    return std::string(info.param.modeButton) + "On" + info.param.scene;
}

class BattleRoundsTest : public GameFixture, public testing::WithParamInterface<Round> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Scripted keys and clicks arrive as window events, as the player's do.
        Engine::Render::RenderWorld* display = Game::OpenDisplay(World(), {.headless = true});
        ASSERT_NE(display, nullptr);
        Game::ConnectInterface(World(), *display);
    }
    void Play(const std::string& script) {
        std::vector<Game::ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(Game::ScriptRunner::Parse(script, steps, error)) << error;
        std::ostringstream out;
        const Game::ScriptResult result = Game::ScriptRunner(World(), out).Run(steps);
        ASSERT_TRUE(result.ok) << "line " << result.failedLine << ": " << result.message << "\n" << out.str();
    }
    std::string Shown(const char* path) {
        Engine::GameObject* object = Game::FindByPath(World(), path);
        auto* text = object ? object->GetBehaviour<Engine::UI::Text>() : nullptr;
        return text ? text->text : "<no text at " + std::string(path) + ">";
    }
    bool Active(const char* path) {
        Engine::GameObject* object = Game::FindByPath(World(), path);
        return object && object->ActiveInHierarchy();
    }
    int Score() { return ScoreCounter::Instance ? ScoreCounter::Instance->Score() : -1; }

    void IntoTheBattle(const Round& round) {
        Play(
            "until panel MenuPanel 10\n"
            "click MenuPanel/" +
            std::string(round.modeButton) +
            "\n"
            "until panel LevelsPanel 5\n"
            "frames 2\n"
            "click LevelsPanel/" +
            round.mapButton +
            "\n"
            "until scene " +
            round.scene +
            " 20\n"
            "until panel GamePanel 10\n"
            "expect nopanel LoadingPanel\n"
            "expect timescale 1\n");
    }
    void BackToTheMenu(const char* menuButton) {
        Play(std::string("click ") + menuButton +
             "\n"
             "until scene Menu 20\n"
             "until panel MenuPanel 10\n"
             "expect timescale 1\n");
    }
};

TEST_P(BattleRoundsTest, ARoundFromTheMenuToItsEndAndBack) {
    const Round& round = GetParam();
    IntoTheBattle(round);
    if (!round.body) {
        // Armed: look around, shoot and walk, then fall; the countdown runs out on the death panel.
        Play(
            "expect active GamePanel/Crosshair\n"
            "tap LeftButton\n"
            "hold LeftButton for 1\n"
            "hold W for 1\n"
            "move pointer 120 0\n"
            "wait 2\n"
            "call KillPlayer\n"
            "until panel RevivePanel 5\n"
            "frames 2\n"
            "expect timescale 0\n"
            "click RevivePanel/Frame/ContinueButton\n"
            "until panel DeathPanel 2\n"
            "frames 2\n"
            "expect timescale 0\n");
        const int firstScore = Score();
        EXPECT_GT(firstScore, 0) << "staying alive scores";
        EXPECT_EQ(Shown("DeathPanel/Frame/Score"), std::to_string(firstScore));
        EXPECT_EQ(Shown("DeathPanel/Frame/Best"), "0");
        EXPECT_TRUE(Active("DeathPanel/Frame/NewRecord"));
        EXPECT_EQ(PlayerData::MaxScore(), firstScore);

        // Again from the start: this time a watched ad gets the player up with full health, untouchable.
        Play(
            "click DeathPanel/Frame/RestartButton\n"
            "until panel GamePanel 20\n"
            "expect timescale 1\n"
            "wait 1\n"
            "call KillPlayer\n"
            "until panel RevivePanel 5\n"
            "frames 2\n"
            "click RevivePanel/Frame/ReviveButton\n"
            "frames 2\n"
            "expect nopanel RevivePanel\n"
            "expect timescale 1\n");
        PlayerController* player = PlayerController::Instance.Get();
        ASSERT_NE(player, nullptr);
        EXPECT_FALSE(player->Health()->IsDeath);
        EXPECT_EQ(player->Health()->Hp, player->Health()->MaxHp);
        EXPECT_TRUE(player->CombatTarget()->IsUnavailable()) << "invulnerable just after the revival";
        Play(
            "wait 4\n"
            "call KillPlayer\n"
            "until panel RevivePanel 5\n"
            "frames 2\n"
            "click RevivePanel/Frame/ContinueButton\n"
            "until panel DeathPanel 2\n"
            "frames 2\n");
        EXPECT_EQ(Shown("DeathPanel/Frame/Best"), std::to_string(firstScore))
            << "the stored best of last round";
        BackToTheMenu("DeathPanel/Frame/MenuButton");
        EXPECT_GE(PlayerData::MaxScore(), firstScore);
        return;
    }

    // A monster: one of the armed prey stands in its way; it dies at a touch and counts for the run.
    Engine::GameObject* body = Game::FindByPath(World(), round.body);
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->ActiveInHierarchy());
    EXPECT_FALSE(Active("GamePanel/Crosshair"));
    Play("wait 1\n");
    const Engine::Template* prey = Engine::Assets::LoadTemplate(round.prey);
    ASSERT_NE(prey, nullptr);
    // Straight ahead of the view: W walks the monster that way.
    Engine::GameObject* camera = body->Find("FollowCamera");
    ASSERT_NE(camera, nullptr);
    Engine::Vector3 ahead = camera->GetTransform().Forward();
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    Engine::GameObject* victim = World().Instantiate(*prey, body->GetTransform().Position() + ahead * 3.0f,
                                                     Engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(victim, nullptr);
    Engine::Ref<HealthController> health = victim->GetBehaviour<HealthController>();
    ASSERT_TRUE(health.Get());
    // It holds still for the test: a patrolling one may walk out of the way.
    if (auto* brain = victim->GetBehaviour<Engine::AiKit::AiController>()) brain->StopStateMachine();
    auto* label = victim->GetBehaviourInChildren<AddExpUI>(true);
    ASSERT_NE(label, nullptr) << "the prey carries its experience label";
    const int before = Score();
    Play("frames 2\npress W\n");
    for (int step = 0; step < 30 && !health->IsDeath; ++step)
        Play("frames 3\n");
    Play("release W\n");
    EXPECT_TRUE(health->IsDeath) << "one touch kills";
    EXPECT_TRUE(label->GetGameObject().ActiveSelf()) << "the label flies over the kill";
    EXPECT_GE(Score() - before, 15);
    Play(
        "tap Escape\n"
        "until panel PausePanel 2\n"
        "frames 2\n"
        "expect timescale 0\n");
    BackToTheMenu("PausePanel/Frame/MenuButton");
    EXPECT_EQ(PlayerData::MaxScore(), 0) << "only a death panel stores a best";
}

INSTANTIATE_TEST_SUITE_P(
    FourModesTwoMaps, BattleRoundsTest,
    testing::Values(
        Round{"HumansButton", "ArenaButton", "Arena", nullptr, nullptr},
        Round{"AgentsButton", "WarehouseButton", "Warehouse", nullptr, nullptr},
        Round{"NextbotsButton", "ArenaButton", "Arena", "PlayerNextbot", "templates/HumanAlly.template.json"},
        Round{"ToiletsButton", "WarehouseButton", "Warehouse", "PlayerToilet",
              "templates/AgentAlly.template.json"},
        Round{"HumansButton", "WarehouseButton", "Warehouse", nullptr, nullptr},
        Round{"NextbotsButton", "WarehouseButton", "Warehouse", "PlayerNextbot",
              "templates/HumanAlly.template.json"},
        Round{"AgentsButton", "ArenaButton", "Arena", nullptr, nullptr},
        Round{"ToiletsButton", "ArenaButton", "Arena", "PlayerToilet", "templates/AgentAlly.template.json"}),
    Name);

}  // namespace
