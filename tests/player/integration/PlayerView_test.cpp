// The first-person view as the window draws it, on desktop OpenGL and on OpenGL ES: the arms and the
// weapon in the lower right, aiming down the sights (the weapon comes to the middle, the world zooms in),
// and the hit marker at the crosshair after a shot lands. Each picture is saved and its path printed.
#include "PlayerArena.h"
#include "app/Display.h"
#include "app/Interface.h"
#include "app/Script.h"
#include "combat/HealthController.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Image.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/render/behaviours/Visual.h"
#include "engine/render/tests/GlTestSupport.h"
#include "npc/Nextbot.h"
#include "player/character/Character.h"
#include "player/character/PlayerController.h"
#include "player/hud/HitMarkerUI.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace GameTest;
using Engine::Color;
using Engine::Input::MouseButton;
using Engine::Render::Image;

namespace {

constexpr int kWidth = 960, kHeight = 540;

/// Where two pictures differ clearly.
struct Mask {
    std::vector<bool> on;
    int Count(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += on[static_cast<size_t>(y * kWidth + x)] ? 1 : 0;
        return n;
    }
    /// Mean position of the marked pixels.
    Engine::Vector2 Centre() const {
        double sx = 0, sy = 0, n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (on[static_cast<size_t>(y * kWidth + x)]) sx += x, sy += y, ++n;
        return n ? Engine::Vector2(sx / n, sy / n) : Engine::Vector2(-1, -1);
    }
    /// Columns holding a marked pixel: the width of what differs.
    int Width() const {
        int lo = kWidth, hi = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (on[static_cast<size_t>(y * kWidth + x)]) lo = std::min(lo, x), hi = std::max(hi, x);
        return hi >= lo ? hi - lo + 1 : 0;
    }
};

Mask Differs(const Image& a, const Image& b) {
    Mask m;
    m.on.resize(static_cast<size_t>(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Color p = a.Pixel(x, y), q = b.Pixel(x, y);
            m.on[static_cast<size_t>(y * kWidth + x)] =
                std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f;
        }
    return m;
}

class PlayerView : public PlayerArena, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        PlayerArena::SetUp();
        if (HasFatalFailure()) return;
        const auto api =
            GetParam() ? Engine::Render::GraphicsApi::OpenGLES30 : Engine::Render::GraphicsApi::OpenGL33;
        _display = Game::OpenDisplay(World(), {.width = kWidth, .height = kHeight, .api = api});
        Engine::Render::Testing::PinLoadedLibraries();
        if (!_display) GTEST_SKIP() << "the game window could not open here";
        _display->GetWindow().SetTargetFrameRate(0);
        Game::ConnectInterface(World(), *_display);
    }

    /// Draws a frame and keeps it as `name`.png in the temporary folder.
    Image Shot(const std::string& name) {
        World().Frame();
        Image image = _display->GetRenderer().ReadPixels();
        const auto file = std::filesystem::temp_directory_path() /
                          ("player-view-" + std::string(GetParam() ? "gles-" : "gl-") + name + ".png");
        EXPECT_TRUE(Engine::Render::SavePng(file, image));
        std::printf("Player view: %s\n", file.string().c_str());
        return image;
    }
    /// The same frame with everything under `object` left undrawn.
    Image ShotWithout(Engine::GameObject& object, const std::string& name) {
        auto visuals = object.GetBehavioursInChildren<Engine::Render::Visual>();
        for (auto* v : visuals)
            v->SetEnabled(false);
        Image image = Shot(name);
        for (auto* v : visuals)
            v->SetEnabled(true);
        return image;
    }

    Engine::Render::RenderWorld* _display = nullptr;
};

TEST_P(PlayerView, ShowsTheArmsAndWeaponAimsDownTheSightsAndMarksAHit) {
    EnterArena();
    EquipBySlotKey(1);  // the rifle
    Nextbot* monster = PlaceMonster(9, 1.5f);
    ASSERT_NE(monster, nullptr);
    World().RunFrames(30);
    Engine::GameObject& arms = Hands()->Arms()->GetGameObject();
    const Engine::Vector2 middle(kWidth / 2.0f, kHeight / 2.0f);

    // From the hip the arms and the weapon fill much of the lower right and nothing of the upper left.
    const Image hip = Shot("hip");
    const Mask hipWeapon = Differs(hip, ShotWithout(arms, "hip-no-arms"));
    const int quadrant = kWidth / 2 * kHeight / 2;
    EXPECT_GT(hipWeapon.Count(kWidth / 2, kHeight / 2, kWidth, kHeight), quadrant / 10);
    EXPECT_EQ(hipWeapon.Count(0, 0, kWidth / 3, kHeight / 3), 0);
    int sky = 0;
    const Color skyColour{0x8D / 255.0f, 0xB8 / 255.0f, 0xE0 / 255.0f, 1};
    for (int y = kHeight * 3 / 4; y < kHeight; y += 4)
        for (int x = kWidth * 3 / 4; x < kWidth; x += 4)
            sky += Engine::Render::Testing::Near(hip.Pixel(x, y), skyColour, 0.05f) ? 1 : 0;
    EXPECT_EQ(sky, 0) << "the corner shows the gun and hands, not the sky";
    const int hipMonsterWidth = Differs(hip, ShotWithout(monster->GetGameObject(), "hip-no-monster")).Width();

    // Down the sights: the weapon comes to the middle and the world is drawn larger.
    const float hipFov = Hands()->GetCameraWorld()->fieldOfView;
    Input().PressMouseButton(MouseButton::Right);
    World().RunFrames(60);
    EXPECT_LT(Hands()->GetCameraWorld()->fieldOfView, hipFov * 0.9f);
    const Image aimed = Shot("aimed");
    const Mask aimedWeapon = Differs(aimed, ShotWithout(arms, "aimed-no-arms"));
    const int aimedMonsterWidth =
        Differs(aimed, ShotWithout(monster->GetGameObject(), "aimed-no-monster")).Width();
    const float hipOff = std::abs(hipWeapon.Centre().x - middle.x);
    const float aimedOff = std::abs(aimedWeapon.Centre().x - middle.x);
    EXPECT_LT(aimedOff, hipOff * 0.6f)
        << "hip " << hipWeapon.Centre().x << ", aimed " << aimedWeapon.Centre().x;
    EXPECT_GT(aimedMonsterWidth, hipMonsterWidth * 1.1f) << "the monster looks larger";
    Input().ReleaseMouseButton(MouseButton::Right);
    World().RunFrames(60);

    // A hit: the marker shows around the crosshair (the cross's own bars left out of the count).
    monster->GetTransform().SetPosition(Player()->Body()->GetTransform().Position() +
                                        Player()->Body()->GetTransform().Forward() * 6.0f);
    World().RunFrames(5);
    auto* marker = Game::FindByPath(World(), "Crosshair")->GetBehaviour<HitMarkerUI>();
    ASSERT_NE(marker, nullptr);
    auto markerPixels = [&](const Image& image) {
        const int reach = kHeight / 20, bar = kHeight / 200 + 2;
        int n = 0;
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                if (std::abs(dx) <= bar || std::abs(dy) <= bar) continue;
                const Color c = image.Pixel(kWidth / 2 + dx, kHeight / 2 + dy);
                n += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? 1 : 0;
            }
        return n;
    };
    // The monster's own pale face is left undrawn in these pictures, so only the marker can be white there.
    SettleHands();
    Engine::GameObject& target = monster->GetGameObject();
    const int before = markerPixels(ShotWithout(target, "before-hit"));
    const float hp = monster->Health()->Hp;
    Input().PressMouseButton(MouseButton::Left);
    World().Frame();
    Input().ReleaseMouseButton(MouseButton::Left);
    RunUntil([&] { return marker->IsShowing(); }, 30);
    EXPECT_LT(monster->Health()->Hp, hp);
    EXPECT_TRUE(marker->IsShowing());
    Shot("hit");
    const int shown = markerPixels(ShotWithout(target, "hit-marker"));
    EXPECT_GT(shown, before + 20) << "the marker's white strokes";
    World().RunFrames(30);
    EXPECT_FALSE(marker->IsShowing());
    EXPECT_LT(markerPixels(ShotWithout(target, "after-hit")), before + 5) << "gone again";
}

INSTANTIATE_TEST_SUITE_P(Context, PlayerView, ::testing::Values(false, true), [](const auto& param) {
    return param.param ? std::string("GLES") : std::string("GL");
});

}  // namespace
