// The player's monster kills with the damage zone it carries: in the real arena a human (or, for the
// toilet, an agent) it runs into dies at once, shows its experience label, and the kill is counted in the
// run's score and the stored experience.
#include "MonsterArena.h"
#include "combat/HealthController.h"
#include "combat/IAddExpLabel.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"

using namespace GameTest;
using Engine::Input::Key;

/// Stands in for the character's floating label: counts the times it was asked to show.
class CountingExpLabel : public Engine::Behaviour, public IAddExpLabel {
    ENGINE_BEHAVIOUR(CountingExpLabel, Engine::Behaviour)
public:
    void ShowAddExpUI() override { ++shown; }
    int shown = 0;
};
ENGINE_REGISTER(CountingExpLabel) {}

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
        auto* label = ally->AddBehaviour<CountingExpLabel>();
        World().RunFrames(2);
        HealthController* health = ally->GetBehaviour<HealthController>();
        ASSERT_NE(health, nullptr);
        ASSERT_FALSE(health->IsDeath);

        ScoreCounter* score = ScoreCounter::Instance.Get();
        ASSERT_NE(score, nullptr);
        const int scoreBefore = score->Score();
        const int expBefore = PlayerData::Experience();

        Hold(Key::W, 60);  // straight at it
        EXPECT_TRUE(health->IsDeath) << "one touch kills";
        EXPECT_EQ(label->shown, 1);
        // 15 for the kill, about one a second for staying alive.
        EXPECT_GE(score->Score() - scoreBefore, 15);
        EXPECT_LE(score->Score() - scoreBefore, 15 + 3);
        EXPECT_GT(PlayerData::Experience(), expBefore);
    }
}

}  // namespace
