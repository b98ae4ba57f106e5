// What the battle interface tells the player: the equipped weapon's rounds, the hit marker after the player's
// hits and the red flash when the player is hurt.
#include "GameFixture.h"
#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/weaponkit/Inventory.h"
#include "engine/weaponkit/Weapon.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "player/hud/AmmoCounterUI.h"
#include "player/hud/DamageFlashUI.h"
#include "player/hud/HitMarkerUI.h"

#include <functional>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Shared ground for the interface tests: a bare world with tweens and a small template for weapons
// to fire. Derived fixtures and tests load their own scene into _scene.
class FeedbackTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        // The rifle and pistol below name this file as their projectile, so it has to exist before
        // they fire.
        _assets.Write("round.template.json", R"({"root": {"name": "Round"}})");
    }
    template <class T>
    T* Get(const char* path) const {
        // The path is looked up in _scene, so a scene must be loaded first. A path that finds
        // nothing gives null.
        Engine::GameObject* o = _scene->Find(path);
        return o ? o->GetBehaviour<T>() : nullptr;
    }
    // Adding a half before the cut to int rounds to the nearest frame at 60 a second: 0.1 s
    // becomes 6 frames even if the product falls just short of 6.
    void RunSeconds(float seconds) { _world->RunFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Engine::Scene* _scene = nullptr;
};

// One scene is carried through a list of steps, each starting from the state the last one left, so
// their order is part of the test.
TEST_F(FeedbackTest, TheAmmoCounterFollowsTheEquippedWeaponsMagazineReserveAndTheGrenades) {
    _scene = LoadScene("Battle", R"({"objects": [
        {"name": "Player", "behaviours": [{"type": "Engine::Kit::Testing::FakeCharacter"}, {"type": "Engine::Kit::Inventory"}],
         "children": [
          {"name": "Rifle", "behaviours": [{"type": "Engine::Kit::Weapon", "ammunitionTotal": 3,
            "ammunitionReserve": 4, "projectileTemplate": "round.template.json"}]},
          {"name": "Pistol", "behaviours": [{"type": "Engine::Kit::Weapon", "ammunitionTotal": 2,
            "projectileTemplate": "round.template.json"}]},
          {"name": "Hands", "behaviours": [{"type": "Engine::Kit::Weapon", "ammunitionTotal": 0}]}]},
        {"name": "Hud", "behaviours": [{"type": "AmmoCounterUI", "_ammoText": "ammo", "_grenadeText": "grenades",
          "_color": "#FFFFFFFF", "_emptyColor": "#FF0000FF"}],
         "children": [{"name": "Ammo", "behaviours": [{"type": "Engine::UI::Text", "id": "ammo"}]},
                      {"name": "Grenades", "behaviours": [{"type": "Engine::UI::Text", "id": "grenades"}]}]}]})");
    ASSERT_NE(_scene, nullptr);
    auto* character = Get<Engine::Kit::Testing::FakeCharacter>("Player");
    auto* inventory = Get<Engine::Kit::Inventory>("Player");
    auto* rifle = Get<Engine::Kit::Weapon>("Player/Rifle");
    auto* ammo = Get<Engine::UI::Text>("Hud/Ammo");
    auto* grenades = Get<Engine::UI::Text>("Hud/Grenades");
    // The fake character is handed its inventory directly, and the inventory then starts on index
    // 0, the rifle. Index 1 is the pistol and index 2 the hands, in the order of the children.
    character->inventory = inventory;
    inventory->Init(0);
    character->grenadesCurrent = 7;

    const Engine::Color white{1, 1, 1, 1}, red{1, 0, 0, 1};
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string text;
        Engine::Color color;
    };
    // The rifle starts with 3 rounds and 4 in reserve. One shot leaves 2 and two more leave 0,
    // shown in red. The refill moves 3 over from the reserve, giving 3 / 1, and the last step
    // expects the same after two other weapons were equipped. The pistol authors no reserve and
    // shows the infinity sign; the hands hold no rounds and show an empty text in the normal
    // colour.
    const std::vector<Step> steps = {
        {"a full rifle", [] {}, "3 / 4", white},
        {"one shot", [&] { rifle->Fire(); }, "2 / 4", white},
        {"emptied", [&] { rifle->Fire(), rifle->Fire(); }, "0 / 4", red},
        {"reloaded from the reserve", [&] { rifle->FillAmmunition(0); }, "3 / 1", white},
        {"the pistol's reserve has no end", [&] { inventory->Equip(1); }, "2 / \u221e", white},
        {"bare hands count nothing", [&] { inventory->Equip(2); }, "", white},
        {"back to the rifle", [&] { inventory->Equip(0); }, "3 / 1", white},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        _world->Frame();
        EXPECT_EQ(ammo->text, step.text);
        EXPECT_EQ(ammo->color, step.color);
        // Checked at each step to show that firing, reloading and switching weapons leave the
        // grenade count alone.
        EXPECT_EQ(grenades->text, "7");
    }
    character->grenadesCurrent = 6;
    _world->Frame();
    EXPECT_EQ(grenades->text, "6");

    _world->Destroy(&character->GetGameObject());  // the player leaves: nothing stale stays on screen
    _world->RunFrames(2);
    EXPECT_EQ(ammo->text, "");
    EXPECT_EQ(grenades->text, "");
}

// The behaviour sits on the crosshair and the marker is its child, so hiding the marker does not
// switch off the behaviour that has to show it again.
class HitMarkerTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // The time, colours and kill scale written here are the numbers the tests below expect.
        _scene = LoadScene("Hud", R"({"objects": [{"name": "Crosshair", "behaviours": [
            {"type": "HitMarkerUI", "_marker": "marker", "_showTime": 0.15, "_hitColor": "#FFFFFFFF",
             "_killColor": "#FF0000FF", "_killScale": 1.5}],
            "children": [{"name": "Marker", "behaviours": [{"type": "Engine::UI::Image", "id": "marker"}]}]}]})");
        ASSERT_NE(_scene, nullptr);
        marker = _scene->Find("Crosshair/Marker");
        image = marker->GetBehaviour<Engine::UI::Image>();
    }
    Engine::GameObject* marker = nullptr;
    Engine::UI::Image* image = nullptr;
};

TEST_F(HitMarkerTest, APlayerHitShowsTheMarkerBrieflyWhiteForAHitAndLargerRedForAKill) {
    EXPECT_FALSE(marker->ActiveSelf()) << "hidden until something is hit";
    struct Case {
        bool killed;
        Engine::Color color;
        float scale;
    };
    // Both cases use the same marker, hit first and kill second, so the kill has to replace the
    // colour and scale left by the hit.
    for (const Case& c : {Case{false, {1, 1, 1, 1}, 1.0f}, Case{true, {1, 0, 0, 1}, 1.5f}}) {
        SCOPED_TRACE(c.killed);
        // No frame runs between the event and the checks, so the marker has to react inside the
        // raise itself.
        MyCombat::PlayerDamageDealtEvent.Raise(nullptr, c.killed);
        EXPECT_TRUE(marker->ActiveSelf());
        EXPECT_EQ(image->color, c.color);
        EXPECT_FLOAT_EQ(marker->GetTransform().LocalScale().x, c.scale);
        RunSeconds(0.1f);
        EXPECT_TRUE(marker->ActiveSelf()) << "still on at 0.1 s";
        // The two waits add up to 0.2 s, or 12 frames, against a show time of 0.15 s, or 9 frames.
        // The first check falls at frame 6.
        RunSeconds(0.1f);
        EXPECT_FALSE(marker->ActiveSelf()) << "gone after its 0.15 s";
    }
}

TEST_F(HitMarkerTest, AHiddenCrosshairShowsNoMarker) {
    _scene->Find("Crosshair")->SetActive(false);
    MyCombat::PlayerDamageDealtEvent.Raise(nullptr, true);
    // ActiveSelf looks at the marker's own switch, so the hidden parent alone cannot make this
    // pass.
    EXPECT_FALSE(marker->ActiveSelf());
    _scene->Find("Crosshair")->SetActive(true);
    _world->Frame();
    EXPECT_FALSE(marker->ActiveSelf()) << "nothing left over from the hidden hit";
}

class DamageFlashTest : public FeedbackTest {
protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        // Keeps the reported fractions in order, so the tests can check their number as well as
        // their values.
        DamageFlashUI::PlayerDamaged.Subscribe([this](float fraction) { told.push_back(fraction); });
    }
    // The text is spliced between two JSON keys, so it must be either empty or a whole key and
    // value ending in a comma. The body's handler names the same health and has a character below
    // it, which gives the flash a way to that health when none is authored.
    void LoadWith(const std::string& healthRef) {
        _scene = LoadScene("Battle", R"({"objects": [
            {"id": "health", "name": "Player", "behaviours": [
              {"type": "HealthController", "id": "hp", "_initSelf": true, "_startHp": 100}]},
            {"name": "Flash", "behaviours": [
              {"type": "Engine::UI::Image", "id": "vignette", "color": "#FF000000"},
              {"type": "DamageFlashUI", "_vignette": "vignette", )" +
                                         healthRef + R"("_fadeTime": 0.4, "_minAlpha": 0.3,
               "_maxAlpha": 0.9, "_strongestAt": 0.5}]},
            {"name": "Body", "behaviours": [{"type": "DamageHandler", "_customHealthController": "hp"}],
             "children": [{"name": "Rig", "behaviours": [{"type": "Engine::Kit::Testing::FakeCharacter"}]}]}]})");
        ASSERT_NE(_scene, nullptr);
        health = Get<HealthController>("Player");
        flash = Get<DamageFlashUI>("Flash");
        _world->Frame();  // the health sets itself up; the flash finds it
    }

    HealthController* health = nullptr;
    DamageFlashUI* flash = nullptr;
    std::vector<float> told;
};

TEST_F(DamageFlashTest, ALossFlashesByItsSizeAndFadesOutAHealDoesNothing) {
    LoadWith(R"("_health": "hp", )");
    health->TakeDamage(10);
    const float small = flash->Alpha();
    // Losing 10 of 100 is 0.1, a fifth of the 0.5 at which the flash is strongest. Alpha therefore
    // goes a fifth of the way from 0.3 to 0.9, which is 0.42.
    EXPECT_FLOAT_EQ(small, 0.3f + 0.6f * 0.2f);
    EXPECT_EQ(told, std::vector<float>{0.1f});
    RunSeconds(0.2f);
    EXPECT_GT(flash->Alpha(), 0.0f);
    EXPECT_LT(flash->Alpha(), small);
    // Together with the wait before it this makes 27 frames, past the 24 that a fade of 0.4 s
    // takes.
    RunSeconds(0.25f);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f) << "faded out after 0.4 s";

    health->Heal(5);
    _world->Frame();
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f);
    EXPECT_EQ(told.size(), 1u) << "a heal is not a hit";

    // Health falls from 95 to 35. The loss is measured against the maximum of 100, so 0.6 is
    // reported, not 60 / 95. That is beyond 0.5, so alpha stops at its 0.9 maximum.
    health->TakeDamage(60);
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.9f) << "a big hit flashes at full strength";
    EXPECT_FLOAT_EQ(told.back(), 0.6f);
    // The flash has to be gone before the reset, or the zero expected afterwards would say nothing
    // about the reset.
    RunSeconds(0.5f);
    health->Reset();  // revival refills health: no flash
    _world->Frame();
    EXPECT_FLOAT_EQ(flash->Alpha(), 0.0f);
    EXPECT_EQ(told.size(), 2u);
}

TEST_F(DamageFlashTest, WithoutAnAuthoredHealthItFollowsTheOneThePlayersBodyTakesHitsFor) {
    LoadWith("");
    EXPECT_EQ(flash->Tracked(), health);
    // The hit goes in through the body's handler, not straight to the health, and still reports 25
    // / 100.
    Get<DamageHandler>("Body")->TakeDamage(25);
    EXPECT_GT(flash->Alpha(), 0.0f);
    EXPECT_EQ(told, std::vector<float>{0.25f});
}

}  // namespace
