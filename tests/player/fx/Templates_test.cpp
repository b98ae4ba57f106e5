// Every projectile, effect, ragdoll and prop template the game ships loads and comes alive without a
// single error line, and plays its part for a few frames.
#include "FxFixture.h"
#include "engine/core/Log.h"

using namespace GameTest;

namespace {

class ShippedTemplate : public FxFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(ShippedTemplate, InstantiatesAndRunsWithoutErrors) {
    Yard("");
    Engine::Log::Capture log;
    Engine::GameObject* object = Make(GetParam(), {0, 2, 0});
    ASSERT_NE(object, nullptr);
    object->SetActive(true);  // the muzzle flash is authored hidden, shown per shot
    _world->RunFrames(30);
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 0u) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(
    All, ShippedTemplate,
    ::testing::Values("templates/player/HumanRagdoll.template.json",
                      "templates/player/AgentRagdoll.template.json", "templates/player/Bullet.template.json",
                      "templates/player/Pellet.template.json", "templates/player/Rocket.template.json",
                      "templates/player/Grenade.template.json", "templates/player/Casing.template.json",
                      "templates/player/Shell.template.json", "templates/props/ExplosiveBarrel.template.json",
                      "templates/props/GasTank.template.json", "templates/props/ShootingTarget.template.json",
                      "fx/Explosion.template.json", "fx/MuzzleFlash.template.json",
                      "fx/ImpactConcrete.template.json", "fx/ImpactMetal.template.json",
                      "fx/ImpactFlesh.template.json"),
    [](const ::testing::TestParamInfo<const char*>& param) {
        std::string name = param.param;
        name = name.substr(name.rfind('/') + 1);
        return name.substr(0, name.find('.'));
    });

}  // namespace
