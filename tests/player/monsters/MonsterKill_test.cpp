// The player's monster kills with the damage zone it carries: in the real arena a human (or, for the
// toilet, an agent) it runs into dies at once, shows its experience label, and the kill is counted in the
// run's score and the stored experience.
#include "MonsterArena.h"
#include "combat/HealthController.h"
#include "engine/aikit/AiController.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"
#include "ui/widgets/AddExpUI.h"

using namespace GameTest;
using Engine::Input::Key;

namespace {

class MonsterKillTest : public MonsterArena {};

TEST_F(MonsterKillTest,
       TheMonsterRunsIntoAnArmedCharacterWhichDiesShowsItsLabelAndCountsForScoreAndExperience) {
    const struct {
        const char* body;
        GameMode mode;
        const char* ally;
    } cases[] = {{"PlayerNextbot", GameMode::NEXTBOT, "templates/HumanAlly.template.json"},
                 {"PlayerToilet", GameMode::TOILETS, "templates/AgentAlly.template.json"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        Reboot(11);
        EnterArena(c.mode);
        Settle(c.body);
        const Engine::Transform& body = Body(c.body)->GetTransform();
        const Engine::Template* allyTemplate = Engine::Assets::LoadTemplate(c.ally);
        ASSERT_NE(allyTemplate, nullptr);
        Engine::GameObject* ally = World().Instantiate(
            *allyTemplate, body.Position() + Engine::Vector3(0, 0, 4), Engine::Quaternion(1, 0, 0, 0));
        ASSERT_NE(ally, nullptr);
        auto* label = ally->GetBehaviourInChildren<AddExpUI>(true);
        ASSERT_NE(label, nullptr) << "the character carries its experience label";
        // It holds still for the test: a patrolling one may walk out of the way.
        if (auto* brain = ally->GetBehaviour<Engine::AiKit::AiController>()) brain->StopStateMachine();
        World().RunFrames(2);
        HealthController* health = ally->GetBehaviour<HealthController>();
        ASSERT_NE(health, nullptr);
        ASSERT_FALSE(health->IsDeath);

        ScoreCounter* score = ScoreCounter::Instance.Get();
        ASSERT_NE(score, nullptr);
        const int scoreBefore = score->Score();
        const int expBefore = PlayerData::Experience();

        Input().PressKey(Key::W);  // straight at it
        for (int frame = 0; frame < 90 && !health->IsDeath; ++frame)
            World().Frame();
        EXPECT_TRUE(health->IsDeath) << "one touch kills";
        EXPECT_TRUE(label->IsFlying()) << "the label flies over the kill";
        World().RunFrames(20);
        Input().ReleaseKey(Key::W);
        World().Frame();
        // 15 for the kill, about one a second for staying alive.
        EXPECT_GE(score->Score() - scoreBefore, 15);
        EXPECT_LE(score->Score() - scoreBefore, 15 + 3);
        EXPECT_GT(PlayerData::Experience(), expBefore);
    }
}

}  // namespace
