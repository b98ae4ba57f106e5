// The kit's weapon: rounds per shot, pellets and their spread, launching, reloads against the reserve, the
// muzzle flash, casings and the authored settings the character reads.
#include "engine/weaponkit/Weapon.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/testing/SceneText.h"
#include "engine/weaponkit/testing/FakeKit.h"
#include "engine/weaponkit/tests/KitFixture.h"

#include <fmt/format.h>
#include <cmath>

namespace Engine::Kit::Test {
namespace {

// Each test builds its own scene through MakeGun() or LoadScene(). The two templates are written
// in SetUp(), before any scene text can name their paths.
class WeaponTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        _assets.Write("templates/pellet.json", R"({"root": {"name": "Pellet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "mass": 0.01},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.01},
            {"type": "Engine::Kit::Projectile"}]}})");
        // Gravity is off, so the upward part of a casing's ejection is not pulled back down before
        // the test measures it.
        _assets.Write("templates/casing.json", R"({"root": {"name": "Casing", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "useGravity": false, "mass": 0.01},
            {"type": "Engine::Physics::BoxCollider", "size": [0.01, 0.01, 0.03]}]}})");
    }

    /// A gun at the origin whose muzzle looks along +x; `fields` are more of the weapon's authored fields.
    Weapon* MakeGun(const std::string& fields) {
        // The doubled braces are fmt escapes for single JSON braces. The lone `{}` after the
        // impulse takes `fields`, so anything passed in has to begin with a comma. The muzzle's 90
        // degree turn about y swings its forward from +z to +x, while the gun itself stays
        // unrotated.
        Scene* scene =
            LoadScene("Test", Engine::Testing::SceneOf({fmt::format(
                                  R"({{"name": "Gun", "behaviours": [{{"type": "Engine::Kit::Weapon",
                "projectileTemplate": "templates/pellet.json", "casingTemplate": "templates/casing.json",
                "socketMuzzle": "Muzzle", "socketEjection": "Port", "muzzleFlash": "flash",
                "projectileImpulse": 300{}}}],
              "children": [
                {{"name": "Muzzle", "position": [0, 0.1, 0.5], "rotation": [0, 90, 0]}},
                {{"name": "Port", "position": [0.05, 0.1, 0]}},
                {{"id": "flash", "name": "Flash", "active": false}}]}})",
                                  fields)}));
        return Get<Weapon>(scene, "Gun");
    }
};

struct ShotCase {
    int shotCount;
    float spread;
    float multiplier;
};

TEST_F(WeaponTest, AShotUsesOneRoundAndSendsEveryPelletWithinTheSpreadFromTheMuzzle) {
    // A single straight pellet, a plain spread, a narrowed one, a multiplier of 0 that must cancel
    // a spread of 10, and a multiplier above 1 that widens 40 to 80 degrees.
    const ShotCase cases[] = {{1, 0, 1}, {8, 6, 1}, {8, 6, 0.25f}, {8, 10, 0}, {3, 40, 2}};
    for (const ShotCase& c : cases) {
        SCOPED_TRACE(fmt::format("{} pellets, spread {} x {}", c.shotCount, c.spread, c.multiplier));
        Weapon* gun = MakeGun(
            fmt::format(R"(, "ammunitionTotal": 10, "shotCount": {}, "spread": {})", c.shotCount, c.spread));
        gun->Fire(c.multiplier);
        // One round goes per shot, not per pellet: 10 becomes 9 even when eight pellets leave.
        EXPECT_EQ(gun->GetAmmunitionCurrent(), 9);
        const std::vector<GameObject*> pellets = RootsNamed("Pellet");
        // The count is exact, so a pellet left over from an earlier case would fail here too.
        ASSERT_EQ(int(pellets.size()), c.shotCount);
        const float limit = c.spread * c.multiplier;
        float widest = 0;
        for (GameObject* pellet : pellets) {
            const Transform& t = pellet->GetTransform();
            EXPECT_NEAR(glm::distance(t.Position(), Vector3(0, 0.1f, 0.5f)), 0.0f, 1e-4f);
            // Rounding can push the dot product of two unit vectors slightly above 1, where acos
            // gives NaN and the comparison below would fail. The clamp prevents that.
            const float angle =
                std::acos(std::clamp(glm::dot(t.Forward(), Vector3(1, 0, 0)), -1.0f, 1.0f)) * Math::Rad2Deg;
            EXPECT_LE(angle, limit + 0.01f);
            widest = std::max(widest, angle);
            auto* body = pellet->GetBehaviour<Physics::Rigidbody>();
            // The pellet's mass is 0.01, yet the expected speed is the authored 300 itself. Were
            // the impulse divided by the mass, the speed would be 30000.
            EXPECT_NEAR(glm::distance(body->Velocity(), t.Forward() * 300.0f), 0.0f, 1e-2f);
        }
        // Staying under the limit would also pass if every pellet flew straight, so the widest one
        // must reach a fifth of it: beyond 1.2 degrees for a limit of 6. One pellet or a zero
        // limit has no spread to show.
        if (limit > 0 && c.shotCount > 1) {
            EXPECT_GT(widest, limit * 0.2f) << "the pellets spread out";
        }
    }
}

TEST_F(WeaponTest, AHeldGunAimsAtWhatItsHoldersViewCentreRestsOnWhateverWayTheMuzzlePoints) {
    // The holder looks along +z from 1.6 m up; the gun hangs lower and to the right, its muzzle tilted
    // down. A wall 10 m ahead is what the view's centre rests on; without it the aim is a point far off.
    for (const bool wall : {true, false}) {
        SCOPED_TRACE(wall ? "wall" : "open");
        Scene* scene = LoadScene(
            "Test",
            Engine::Testing::SceneOf({std::string(R"({"name": "Holder", "behaviours": [
                {"type": "Engine::Kit::Testing::FakeCharacter"}],
              "children": [
                {"name": "Eye", "position": [0, 1.6, 0], "behaviours": [{"type": "Engine::Render::SceneCamera"}]},
                {"name": "Gun", "position": [0.25, 1.2, 0.3], "behaviours": [{"type": "Engine::Kit::Weapon",
                  "projectileTemplate": "templates/pellet.json", "socketMuzzle": "Muzzle", "spread": 0}],
                 "children": [{"name": "Muzzle", "position": [0, 0, 0.4], "rotation": [25, -10, 0]}]}]})") +
                                      (wall ? R"(, {"name": "Wall", "position": [0, 0, 10], "behaviours": [
                {"type": "Engine::Physics::BoxCollider", "size": [20, 20, 0.2]}]})"
                                            : "")}));
        auto* holder = Get<Kit::Testing::FakeCharacter>(scene, "Holder");
        // The scene text gives the fake holder no camera, so the link to the eye is made by hand
        // before the shot.
        holder->cameraWorld = Get<Render::SceneCamera>(scene, "Holder/Eye");
        _world->Frame();
        Get<Weapon>(scene, "Holder/Gun")->Fire();
        const std::vector<GameObject*> pellets = RootsNamed("Pellet");
        ASSERT_EQ(pellets.size(), 1u);
        const Transform& shot = pellets[0]->GetTransform();
        // The holder stands unrotated at the origin, so the muzzle is at the gun's (0.25, 1.2,
        // 0.3) plus its own (0, 0, 0.4).
        EXPECT_NEAR(glm::distance(shot.Position(), Vector3(0.25f, 1.2f, 0.7f)), 0.0f, 1e-4f)
            << "from the muzzle";
        // The wall is centred at z = 10 and 0.2 thick, so its near face is at 9.9. With no wall
        // the aim point is expected 1000 m straight ahead of the eye.
        const Vector3 aimPoint = wall ? Vector3(0, 1.6f, 9.9f) : Vector3(0, 1.6f, 1000.0f);
        // The tolerance allows about a quarter of a degree. From this muzzle the two aim points
        // lie almost 3 degrees apart, so aiming at the wrong one fails, as does following the
        // muzzle's tilt.
        EXPECT_NEAR(glm::dot(shot.Forward(), glm::normalize(aimPoint - shot.Position())), 1.0f, 1e-5f);
        // Both the pellet and the scene go before the next pass, which must find one pellet and no
        // wall.
        Destroy(pellets[0]);
        _world->UnloadSceneAsync(scene);
        _world->Frame();
    }
}

TEST_F(WeaponTest, AnEmptyWeaponFiresNothing) {
    Weapon* gun = MakeGun(R"(, "ammunitionTotal": 2)");
    EXPECT_TRUE(gun->IsFull());
    // Four shots are asked of two rounds. The last two must neither launch a pellet nor take the
    // count below zero.
    for (int i = 0; i < 4; ++i)
        gun->Fire();
    EXPECT_EQ(RootsNamed("Pellet").size(), 2u);
    EXPECT_EQ(gun->GetAmmunitionCurrent(), 0);
    EXPECT_FALSE(gun->HasAmmunition());
    EXPECT_FALSE(gun->IsFull());
}

// A reload to try on a magazine of five: `shots` are fired first, then each entry of `fills` goes
// to FillAmmunition(). An amount of 0 asks for as many rounds as fit, and a reserve of -1 never
// runs down.
struct FillCase {
    int reserve;
    int shots;
    std::vector<int> fills;  // animation events, in order
    int current;
    int reserveAfter;
};

TEST_F(WeaponTest, FillingTakesRoundsFromTheReserveAndNeverOverfillsTheMagazine) {
    // In the first case 5 - 3 leaves 2 rounds, so 3 are missing and the reserve drops from 7 to 4.
    // In the second the same 3 are missing but only 2 are there, which gives 4 and 0.
    const FillCase cases[] = {
        {7, 3, {0}, 5, 4},        // a magazine swap
        {2, 3, {0}, 4, 0},        // the reserve runs short
        {0, 5, {0}, 0, 0},        // nothing left to load
        {-1, 5, {0}, 5, -1},      // unlimited
        {7, 3, {1, 1}, 4, 5},     // one cartridge per event
        {7, 1, {3}, 5, 6},        // more than fits
        {1, 3, {1, 1, 1}, 3, 0},  // cycles outlast the reserve
        {7, 2, {-1}, 3, 7},       // a broken event adds nothing
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(fmt::format("reserve {}, {} shots", c.reserve, c.shots));
        Weapon* gun = MakeGun(fmt::format(R"(, "ammunitionTotal": 5, "ammunitionReserve": {})", c.reserve));
        for (int i = 0; i < c.shots; ++i)
            gun->Fire();
        // Reload() by itself moves no rounds. The last case shows it: after two shots and a fill
        // of -1 the counts are still 3 and 7.
        gun->Reload();
        for (int amount : c.fills)
            gun->FillAmmunition(amount);
        EXPECT_EQ(gun->GetAmmunitionCurrent(), c.current);
        EXPECT_EQ(gun->GetAmmunitionReserve(), c.reserveAfter);
    }
}

TEST_F(WeaponTest, TheMuzzleFlashShowsForItsTimeAfterTheLastShot) {
    Weapon* gun = MakeGun(R"(, "muzzleFlashTime": 0.05)");
    GameObject* flash = gun->GetGameObject().Find("Flash");
    _world->Frame();
    gun->Fire();
    EXPECT_TRUE(flash->ActiveSelf());
    _world->RunFrames(2);
    gun->Fire();  // 0.033 s later: the flash stays up for this shot's own time
    // This brings the time to 0.067 s after the first shot, past its 0.05 s. Only the second shot,
    // whose time runs to 0.083 s, can still hold the flash up.
    _world->RunFrames(2);
    EXPECT_TRUE(flash->ActiveSelf());
    // Now 0.1 s after the first shot and 0.067 s after the second, so both times have run out.
    _world->RunFrames(2);
    EXPECT_FALSE(flash->ActiveSelf());

    gun->Fire();
    gun->GetGameObject().SetActive(false);  // holstered mid-flash
    // Six frames are 0.1 s, longer than the flash time, and they all pass while the gun is
    // inactive.
    _world->RunFrames(6);
    gun->GetGameObject().SetActive(true);
    // No frame runs between waking the gun and this check, so the flash must already be down at
    // that point, not one update later.
    EXPECT_FALSE(flash->ActiveSelf()) << "no flash left up from before";
}

TEST_F(WeaponTest, ACasingLeavesTheEjectionPortSidewaysAndIsCleanedUp) {
    Weapon* gun = MakeGun(R"(, "casingEjectionSpeed": 3, "casingLifetime": 0.5)");
    _world->Frame();
    gun->EjectCasing();
    std::vector<GameObject*> casings = RootsNamed("Casing");
    ASSERT_EQ(casings.size(), 1u);
    // Checked before any frame runs, while the casing is still exactly at the port.
    EXPECT_NEAR(glm::distance(casings[0]->GetTransform().Position(), Vector3(0.05f, 0.1f, 0)), 0.0f, 1e-4f);
    _world->RunFrames(6);
    const Vector3 moved = casings[0]->GetTransform().Position() - Vector3(0.05f, 0.1f, 0);
    // Only the muzzle child is turned, so the gun's right is world +x. At 3 m/s a casing covers
    // about 0.3 m in these 0.1 s, which leaves room for the upward share.
    EXPECT_GT(moved.x, 0.1f) << "pushed toward the gun's right";
    EXPECT_GT(moved.y, 0.0f);
    // With the six frames before, this makes 0.6 s, past the 0.5 s lifetime.
    _world->RunFrames(30);
    EXPECT_TRUE(RootsNamed("Casing").empty());
}

TEST_F(WeaponTest, TheCharacterReadsTheAuthoredSettings) {
    // The two field of view multipliers differ, so a getter that read the other one's field would
    // be caught.
    Weapon* gun = MakeGun(R"(, "automatic": true, "rateOfFire": 750, "cycledReload": true, "boltAction": true,
        "canReloadWhenFull": false, "canReloadAimed": false, "automaticallyReloadOnEmpty": true,
        "automaticallyReloadOnEmptyDelay": 0.6, "ammunitionTotal": 7, "fieldOfViewMultiplierAim": 0.5,
        "fieldOfViewMultiplierAimWeapon": 0.4, "animatorOverrides": "anim/shotgun.overrides.json")");
    EXPECT_TRUE(gun->IsAutomatic());
    EXPECT_EQ(gun->GetRateOfFire(), 750);
    EXPECT_TRUE(gun->HasCycledReload());
    EXPECT_TRUE(gun->IsBoltAction());
    EXPECT_FALSE(gun->CanReloadWhenFull());
    EXPECT_FALSE(gun->CanReloadAimed());
    EXPECT_TRUE(gun->GetAutomaticallyReloadOnEmpty());
    EXPECT_FLOAT_EQ(gun->GetAutomaticallyReloadOnEmptyDelay(), 0.6f);
    EXPECT_EQ(gun->GetAmmunitionTotal(), 7);
    // Nothing was fired, so the weapon starts with a full magazine.
    EXPECT_EQ(gun->GetAmmunitionCurrent(), 7);
    EXPECT_FLOAT_EQ(gun->GetFieldOfViewMultiplierAim(), 0.5f);
    EXPECT_FLOAT_EQ(gun->GetFieldOfViewMultiplierAimWeapon(), 0.4f);
    EXPECT_EQ(gun->GetAnimatorOverrides(), "anim/shotgun.overrides.json");
    EXPECT_EQ(gun->GetAnimator(), nullptr);
    gun->SetSlideBack(1);  // no animator of its own: nothing to set
}

}  // namespace
}  // namespace Engine::Kit::Test
