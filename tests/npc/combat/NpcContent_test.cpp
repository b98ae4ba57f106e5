// The authored combat NPCs in the real arena: each template loads whole, takes its kind's health, a nickname
// from the arena's list and a full health bar that follows its health.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/GameModeManager.h"
#include "npc/combat/CombatBehaviour.h"
#include "npc/combat/PassiveTurretBehaviour.h"
#include "npc/views/NicknamesManager.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <algorithm>

using namespace GameTest;

// Runs the game from its start into the arena, then instantiates each authored combat template
// there and checks what its JSON ties together: model, behaviour, health, nickname and health bar.
// The arena has to be active first, because the nickname list is looked up there. Each NPC is
// damaged and then killed, so the checks that need it at full health come before that.
class NpcContentTest : public GameFixture {};

TEST_F(NpcContentTest, EveryCombatNpcTemplateComesAliveWithItsKindANicknameAndAHealthBar) {
    // The UI and its game panel take some frames to appear, and the mode and level are chosen only
    // after that.
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    NicknamesManager* names = NicknamesManager::Instance.Get();
    ASSERT_NE(names, nullptr) << "the arena has a nickname list";
    EXPECT_GE(names->Names().size(), 100u);

    struct Case {
        const char* path;
        float maxHp;
    };
    const Case cases[] = {{"templates/npc/Brawler.template.json", 150},
                          {"templates/npc/Gunner.template.json", 100},
                          {"templates/npc/Turret.template.json", 220}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The capture lives for one case, so an error logged while loading, instantiating or
        // running the first frames is charged to the template that caused it.
        Engine::Log::Capture log;
        std::string error;
        Engine::Template* t = Engine::Assets::LoadTemplate(c.path, &error);
        ASSERT_NE(t, nullptr) << error;
        Engine::GameObject* npc = World().Instantiate(*t, {30, 0, 30}, Engine::Quaternion(1, 0, 0, 0));
        ASSERT_NE(npc, nullptr);
        // The nickname is taken when the label starts, not on creation, so frames have to run
        // before the text is read.
        World().RunFrames(2);
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u);
        auto* animator = npc->Find("Model")->GetBehaviour<Engine::Animation::Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_NE(animator->Instance(), nullptr) << "its model and controller were read";
        EXPECT_EQ(animator->CurrentStateName(), "Idle");
        EXPECT_TRUE(npc->GetBehaviour<MyNpc::CombatBehaviour>() ||
                    npc->GetBehaviour<MyNpc::PassiveTurretBehaviour>());
        HealthController* health = npc->GetBehaviour<HealthController>();
        ASSERT_NE(health, nullptr);
        EXPECT_FLOAT_EQ(health->MaxHp, c.maxHp);

        const std::string nickname = npc->Find("Label/Nickname")->GetBehaviour<Engine::UI::Text>()->text;
        const auto& list = names->Names();
        EXPECT_TRUE(std::find(list.begin(), list.end(), nickname) != list.end()) << nickname;
        auto* fill = npc->Find("Label/HealthBack/HealthFill")->GetBehaviour<Engine::UI::Image>();
        EXPECT_FLOAT_EQ(fill->FillAmount(), 1);
        // A quarter of the maximum keeps the expected fill the same for each kind: 150 loses 37.5,
        // and 112.5 / 150 is 0.75. No frame runs in between, so the bar has to follow the health
        // change directly.
        health->TakeDamage(c.maxHp / 4);
        EXPECT_FLOAT_EQ(fill->FillAmount(), 0.75f);
        health->Kill();
        EXPECT_FALSE(npc->Find("Label")->ActiveSelf()) << "the label goes with its life";
    }
}
