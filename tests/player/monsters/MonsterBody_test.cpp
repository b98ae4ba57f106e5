// The playable monsters as the player drives them: keys and the on-screen stick walk the body relative to
// the camera, it turns toward where it goes and jumps; the camera follows, orbits with Look and is pulled in
// front of walls; the nextbot wears the monster chosen in the menu and its voice follows the sound button;
// each mode shows exactly one body and draws through its camera.
#include "MonsterArena.h"
#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "frame/NextbotInfo.h"
#include "frame/PlayerData.h"
#include "player/character/PlayerController.h"
#include "player/monsters/MonsterFollowCamera.h"
#include "player/monsters/MonsterMovement.h"
#include "player/monsters/PlayerNextbot.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <cmath>
#include <string>

using namespace GameTest;
using Engine::Input::Key;

namespace {

class MonsterBodyTest : public MonsterArena {};

/// Yaw difference folded into -180..180.
float YawGap(float a, float b) {
    return std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
}

struct ModeBody {
    const char* body;
    GameMode mode;
};
const ModeBody kBodies[] = {{"PlayerNextbot", GameMode::NEXTBOT}, {"PlayerToilet", GameMode::TOILETS}};

TEST_F(MonsterBodyTest, KeysWalkTheBodyRelativeToTheCameraItTurnsTowardItsWayAndJumps) {
    for (const ModeBody& m : kBodies) {
        SCOPED_TRACE(m.body);
        Reboot(7);
        EnterArena(m.mode);
        Settle(m.body);
        Engine::Transform& body = Body(m.body)->GetTransform();
        MonsterMovement* movement = Movement(m.body);
        MonsterFollowCamera* view = View(m.body);
        ASSERT_NE(view, nullptr);
        const float walk = movement->WalkSpeed();

        // Forward: along the camera's view (+z at the start), a second's walk.
        const Engine::Vector3 start = body.Position();
        Hold(Key::W, 60);
        Engine::Vector3 moved = body.Position() - start;
        EXPECT_GT(moved.z, 0.6f * walk);
        EXPECT_NEAR(moved.x, 0.0f, 0.05f);

        // Right: the body swings round to face where it walks; the camera's heading stays.
        const float cameraYaw = view->Yaw();
        const Engine::Vector3 beforeRight = body.Position();
        Hold(Key::D, 60);
        moved = body.Position() - beforeRight;
        EXPECT_GT(moved.x, 0.5f * walk);
        EXPECT_NEAR(YawGap(body.EulerAngles().y, 90), 0.0f, 3.0f);
        EXPECT_NEAR(YawGap(view->Yaw(), cameraYaw), 0.0f, 1e-3f);

        // Running from a standstill covers more ground in a second than walking ever could.
        Settle(m.body);
        World().RunFrames(30);
        const Engine::Vector3 beforeRun = body.Position();
        Input().PressKey(Key::LeftShift);
        Hold(Key::A, 60);
        Input().ReleaseKey(Key::LeftShift);
        World().Frame();
        EXPECT_LT(body.Position().x - beforeRun.x, -1.1f * walk);

        // A jump leaves the ground and comes back down onto it.
        Settle(m.body);
        const float ground = body.Position().y;
        float highest = ground;
        Input().PressKey(Key::Space);
        World().Frame();
        Input().ReleaseKey(Key::Space);
        for (int i = 0; i < 90; ++i) {
            World().Frame();
            highest = std::max(highest, body.Position().y);
        }
        EXPECT_GT(highest, ground + 0.5f);
        EXPECT_TRUE(movement->IsGrounded());
        EXPECT_NEAR(body.Position().y, ground, 0.05f);
    }
}

TEST_F(MonsterBodyTest, TheOnScreenStickWalksTheBodyAndTheJumpButtonJumpsWhileTheWeaponButtonsStayAway) {
    auto* ui = &World().AddSystem<Engine::UI::UiSystem>(
        Engine::UI::UiOptions{.screenWidth = 1920, .screenHeight = 1080});
    EnterArena(GameMode::NEXTBOT);
    Settle("PlayerNextbot");
    GamePanel* panel = UIManager::Instance->GetPanel<GamePanel>();
    ASSERT_NE(panel, nullptr);
    auto control = [&](const std::string& name) {
        Engine::GameObject* o = panel->GetGameObject().Find("TouchArea/TouchControls/" + name);
        EXPECT_NE(o, nullptr) << name;
        return o;
    };
    auto centre = [&](const std::string& name) {
        const Engine::UI::Rect r = ui->ScreenRect(*control(name)->GetBehaviour<Engine::UI::RectTransform>());
        return Engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };
    ui->Events().PointerDown(0, {960, 300});
    World().RunFrames(3);
    ui->Events().PointerUp(0, {960, 300});
    World().RunFrames(2);
    for (const char* shown : {"MoveStick", "LookPad", "JumpButton"})
        EXPECT_TRUE(control(shown)->ActiveInHierarchy()) << shown;
    for (const char* hidden : {"FireButton", "AimButton", "ReloadButton", "GrenadeButton", "KnifeButton"})
        EXPECT_FALSE(control(hidden)->ActiveInHierarchy()) << hidden;

    // The stick pushed fully right: the body walks to the camera's right (+x).
    Engine::Transform& body = Body("PlayerNextbot")->GetTransform();
    const Engine::Vector3 start = body.Position();
    const Engine::Vector2 stick = centre("MoveStick");
    ui->Events().PointerDown(1, stick);
    ui->Events().PointerMove(1, {stick.x + 200, stick.y});
    World().RunFrames(60);
    ui->Events().PointerUp(1, {stick.x + 200, stick.y});
    World().RunFrames(2);
    EXPECT_GT(body.Position().x - start.x, 0.5f * Movement("PlayerNextbot")->WalkSpeed());
    EXPECT_NEAR(body.Position().z - start.z, 0.0f, 0.1f);

    // The jump button.
    Settle("PlayerNextbot");
    const float ground = body.Position().y;
    float highest = ground;
    ui->Events().PointerDown(2, centre("JumpButton"));
    for (int i = 0; i < 20; ++i) {
        World().Frame();
        highest = std::max(highest, body.Position().y);
    }
    ui->Events().PointerUp(2, centre("JumpButton"));
    EXPECT_GT(highest, ground + 0.5f);
}

TEST_F(MonsterBodyTest, TheCameraFollowsBehindOrbitsWithLookWithinItsPitchAndIsPulledInByAWall) {
    EnterArena(GameMode::NEXTBOT);
    Settle("PlayerNextbot");
    MonsterFollowCamera* view = View("PlayerNextbot");
    const Engine::Transform& camera = view->GetTransform();
    const Engine::Transform& body = Body("PlayerNextbot")->GetTransform();

    // The start faces into the arena with the south wall (inner face z = -25) close behind.
    EXPECT_LT(view->CurrentDistance(), view->Distance() - 0.5f) << "pulled in front of the wall";
    EXPECT_GT(camera.Position().z, -25.0f) << "never behind the wall";
    EXPECT_LT(camera.Position().z, body.Position().z) << "behind the body";

    // Turned round, nothing is behind it: the camera eases back out to its full distance.
    view->SetOrbit(180, view->Pitch());
    World().Frame();
    const float right = view->CurrentDistance();
    World().RunFrames(120);
    EXPECT_GT(view->CurrentDistance(), right + 0.3f) << "eased out, not snapped";
    EXPECT_NEAR(view->CurrentDistance(), view->Distance(), 0.05f);
    EXPECT_NEAR(glm::length(camera.Position() - view->Pivot()), view->Distance(), 0.05f);
    EXPECT_GT(camera.Position().z, body.Position().z);

    // Following: after a walk the camera is still its distance behind the (smoothed) pivot above the body.
    Hold(Key::S, 45);
    World().RunFrames(60);
    EXPECT_NEAR(view->Pivot().x, body.Position().x, 0.05f);
    EXPECT_NEAR(view->Pivot().z, body.Position().z, 0.05f);
    EXPECT_NEAR(glm::length(camera.Position() - view->Pivot()), view->CurrentDistance(), 0.05f);

    // Mouse look turns the view; dragging far down stops at the pitch limit.
    const float yaw = view->Yaw();
    for (int i = 0; i < 10; ++i) {
        Input().MoveMouse({20, 0});
        World().Frame();
    }
    EXPECT_GT(YawGap(view->Yaw(), yaw), 5.0f);
    float lowest = view->Pitch(), highest = view->Pitch();
    for (int i = 0; i < 120; ++i) {
        Input().MoveMouse({0, i < 60 ? -60.0f : 60.0f});
        World().Frame();
        lowest = std::min(lowest, view->Pitch());
        highest = std::max(highest, view->Pitch());
    }
    EXPECT_FLOAT_EQ(highest, 70.0f);
    EXPECT_FLOAT_EQ(lowest, -35.0f);
}

TEST_F(MonsterBodyTest, TheNextbotWearsTheStoredChoiceAndAChoiceOutsideTheListFallsBackToTheFirst) {
    const struct {
        int stored;
        const char* info;
        bool logged;
    } cases[] = {{3, "npc/nextbots/zigzag.asset.json", false},
                 {0, "npc/nextbots/grinner.asset.json", false},
                 {99, "npc/nextbots/grinner.asset.json", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        Reboot(3);
        PlayerData::SetLastChosenNextbot(c.stored);
        Engine::Log::Capture log;
        EnterArena(GameMode::NEXTBOT);
        const PlayerNextbot* nextbot = Body("PlayerNextbot")->GetBehaviour<PlayerNextbot>();
        const NextbotInfo* expected = Engine::Assets::Load<NextbotInfo>(c.info);
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(nextbot->nextbotInfo, expected);
        ASSERT_NE(nextbot->spriteRender.Get(), nullptr);
        EXPECT_EQ(nextbot->spriteRender->texture, expected->Image());
        EXPECT_EQ(log.Contains(Engine::Log::Level::Error, "is not in the list"), c.logged);
    }
}

TEST_F(MonsterBodyTest, ThePressMadeInTheMenuLeavesTheVoiceAloneAndEachLaterToggleFlipsIt) {
    EnterArena(GameMode::NEXTBOT);  // choosing the mode pressed the sound toggle once, before the body
    GamePanel* panel = UIManager::Instance->GetPanel<GamePanel>();
    PlayerNextbot* nextbot = Body("PlayerNextbot")->GetBehaviour<PlayerNextbot>();
    ASSERT_NE(nextbot->nextbotInfo, nullptr);
    const AudioClipSO* voice = nextbot->nextbotInfo->Sound();
    AudioManager* audio = AudioManager::Instance.Get();
    ASSERT_NE(audio, nullptr);
    EXPECT_FALSE(nextbot->isPlayingSound);
    EXPECT_TRUE(panel->IsNextbotSoundPlaying()) << "the button's own flag is not the voice's";
    EXPECT_EQ(audio->PlayersCount(voice), 0);

    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on);
        panel->ToggleNextbotSound();
        World().Frame();
        EXPECT_EQ(nextbot->isPlayingSound, on);
        EXPECT_EQ(audio->PlayersCount(voice), on ? 1 : 0);
    }
}

TEST_F(MonsterBodyTest, EachModeShowsExactlyOneBodyAndDrawsThroughItsCamera) {
    const struct {
        GameMode mode;
        const char* shown;  // null: the first-person body
    } modes[] = {{GameMode::HUMAN, nullptr},
                 {GameMode::NEXTBOT, "PlayerNextbot"},
                 {GameMode::AGENTS, nullptr},
                 {GameMode::TOILETS, "PlayerToilet"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(static_cast<int>(m.mode));
        Reboot(5);
        EnterArena(m.mode);
        const Engine::GameObject* firstPerson =
            PlayerController::Instance ? PlayerController::Instance->Body() : nullptr;
        const Engine::GameObject* bodies[] = {firstPerson, Body("PlayerNextbot"), Body("PlayerToilet")};
        int shown = 0;
        for (const Engine::GameObject* b : bodies)
            shown += b && b->ActiveInHierarchy() ? 1 : 0;
        EXPECT_EQ(shown, 1);
        const Engine::GameObject* expected = m.shown ? Body(m.shown) : firstPerson;
        ASSERT_NE(expected, nullptr);
        EXPECT_TRUE(expected->ActiveInHierarchy());

        const Engine::Render::SceneCamera* main = Engine::Render::SceneCamera::Main();
        ASSERT_NE(main, nullptr);
        bool inBody = false;
        for (const Engine::GameObject* o = &main->GetGameObject(); o; o = o->Parent())
            inBody = inBody || o == expected;
        EXPECT_TRUE(inBody) << "drawing through " << main->GetGameObject().Path();
        const auto* overview = _arena->Find("ArenaCamera")->GetBehaviour<Engine::Render::SceneCamera>();
        EXPECT_FALSE(overview->Enabled()) << "the overview camera is off while a body is shown";
    }
}

}  // namespace
