// The portal: only the player sets it off; the loading screen fades in evenly over the fade time with the
// destination's name, the destination then replaces every loaded scene; when the load fails the portal is
// still there and fades the screen out before switching itself off.
#include "player/kit/PortalTeleport.h"
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

#include <string>

using namespace GameTest;

namespace {

// Loads a cave holding a portal, an inactive loading screen, a player and a crate, then hands
// colliders straight to the portal's trigger callback, so no body has to move. From there the
// world's frames drive the fade, and the screen's alpha is the clock the tests read. Build comes
// first in each test because it chooses the destination and fills the pointers that Enter and the
// checks use.
class PortalTeleportTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Physics::PhysicsWorld::Install(*_world);
        // Castle is both listed and written to disk, which makes it a destination that loads. A
        // name given neither, such as Nowhere, is how the second test gets a failing load.
        _world->SetSceneList({"Cave", "Castle"});
        _assets.Write("scenes/Castle.scene.json", R"({"objects": [{"name": "Gate"}]})");
    }
    void Build(const std::string& destination) {
        // The group starts at alpha 0.7 on purpose: reading 0 after Build's frame then shows that
        // the portal cleared it, not that it happened to begin clear.
        scene = LoadScene("Cave", R"({"objects": [
            {"name": "Portal", "behaviours": [{"type": "Engine::Physics::BoxCollider", "isTrigger": true},
                {"type": "PortalTeleport", "displayName": "The Castle", "sceneToLoad": ")" +
                                      destination + R"(", "fadeDuration": 0.5,
                 "loadingScreen": "screen", "canvasGroup": "group", "sceneText": "label"}]},
            {"id": "screen", "name": "Loading", "active": false,
             "behaviours": [{"type": "Engine::UI::CanvasGroup", "id": "group", "alpha": 0.7}],
             "children": [{"name": "Label", "behaviours": [{"type": "Engine::UI::Text", "id": "label"}]}]},
            {"name": "Player", "tag": "Player", "behaviours": [{"type": "Engine::Physics::BoxCollider"}]},
            {"name": "Crate", "behaviours": [{"type": "Engine::Physics::BoxCollider"}]}]})");
        portal = Get<PortalTeleport>(scene, "Portal");
        group = Object(scene, "Loading")->GetBehaviour<Engine::UI::CanvasGroup>();
        _world->Frame();
    }
    void Enter(const char* who) {
        portal->OnTriggerEnter(*Object(scene, who)->GetBehaviour<Engine::Physics::Collider>());
    }

    Engine::Scene* scene = nullptr;
    PortalTeleport* portal = nullptr;
    Engine::UI::CanvasGroup* group = nullptr;
};

TEST_F(PortalTeleportTest, ThePlayerFadesTheScreenInThenTheDestinationReplacesEveryScene) {
    Build("Castle");
    EXPECT_FLOAT_EQ(group->alpha, 0) << "the screen starts clear";
    Enter("Crate");
    EXPECT_FALSE(Object(scene, "Loading")->ActiveSelf()) << "only the player uses the portal";

    Enter("Player");
    EXPECT_TRUE(Object(scene, "Loading")->ActiveSelf());
    EXPECT_EQ(Object(scene, "Loading/Label")->GetBehaviour<Engine::UI::Text>()->text, "The Castle");
    _world->RunFrames(15);  // a quarter second of half a second
    // 15 frames of 1/60 s are 0.25 s, half of the 0.5 s fade, so an even fade stands at 0.5. The
    // next 15 complete it.
    EXPECT_NEAR(group->alpha, 0.5f, 0.001f);
    _world->RunFrames(15);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    ASSERT_TRUE(_world->RunUntil([&] { return _world->IsSceneLoaded("Castle"); }, 5));
    // `scene`, `portal` and `group` belong to the cave, so nothing below reads them; only the
    // world is asked.
    EXPECT_FALSE(_world->IsSceneLoaded("Cave"));
    ASSERT_NE(_world->ActiveScene(), nullptr);
    EXPECT_EQ(_world->ActiveScene()->Name(), "Castle");
}

TEST_F(PortalTeleportTest, WhenTheLoadFailsThePortalFadesTheScreenOutAndSwitchesItselfOff) {
    Build("Nowhere");
    Enter("Player");
    // A repeated entry must not disturb the fade already running: the alpha values below are those
    // of a single fade.
    Enter("Player");  // a second collider of the player's body
    // The fade in takes 30 frames; the other two leave time for the load to fail while the alpha
    // is still at or near full.
    _world->RunFrames(32);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_TRUE(_world->IsSceneLoaded("Cave")) << "a broken destination leaves the player where they were";
    // Half a fade out. The alpha drops by 1/30 a frame, so the band from 0.4 to 0.6 allows about
    // three frames either way for when the fade out began.
    _world->RunFrames(15);
    EXPECT_LT(group->alpha, 0.6f);
    EXPECT_GT(group->alpha, 0.4f);
    EXPECT_TRUE(Object(scene, "Portal")->ActiveSelf());
    // Together with the 15 before, 32 frames against the 30 that a fade needs. The portal was
    // still active halfway and may go only once the screen is clear.
    _world->RunFrames(17);
    EXPECT_FLOAT_EQ(group->alpha, 0);
    EXPECT_FALSE(Object(scene, "Portal")->ActiveSelf());
}

}  // namespace
