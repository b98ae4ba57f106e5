// The first-person player fighting in the real arena, driven by the mouse and keyboard: the weapon it
// spawns with, kills that take exactly the hits the weapon data says, reloads from the reserve, what the
// hands refuse, and the blasts of the grenade and the launcher.
#include "PlayerArena.h"
#include "combat/FirstPersonWeapon.h"
#include "combat/HealthController.h"
#include "combat/ProjectileInfo.h"
#include "combat/WeaponInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/weaponkit/Inventory.h"
#include "npc/Nextbot.h"
#include "player/character/Character.h"
#include "player/character/PlayerController.h"

#include <cmath>
#include <set>

using namespace GameTest;
using Engine::Input::Key;
using Engine::Input::MouseButton;

namespace {

class PlayerCombatTest : public PlayerArena {
protected:
    /// The damage one projectile of the equipped weapon deals, from its data.
    float ProjectileDamage() const {
        const auto* weapon = dynamic_cast<const FirstPersonWeapon*>(Equipped());
        return weapon && weapon->Info() && weapon->Info()->Projectile()
                   ? weapon->Info()->Projectile()->Damage()
                   : 0;
    }
    /// One click of the fire button once the hands are ready; the frames until its shot lands or a
    /// second passes.
    void ShootOnce(const HealthController& target) {
        SettleHands();
        const float before = target.Hp;
        Click(MouseButton::Left);
        World().RunUntil([&] { return target.Hp != before; }, 60);
        World().RunFrames(3);  // the last pellets of the shot
    }
};

TEST_F(PlayerCombatTest, SpawnsHoldingARandomBaseWeaponDrawn) {
    std::set<int> slots;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Reboot(seed);
        EnterArena();
        const int slot = EquippedSlot();
        EXPECT_GE(slot, 0) << "seed " << seed;
        EXPECT_LT(slot, 5) << "a base weapon, not the bare hands (seed " << seed << ")";
        const auto* weapon = dynamic_cast<const FirstPersonWeapon*>(Equipped());
        ASSERT_NE(weapon, nullptr) << "seed " << seed;
        EXPECT_EQ(weapon->Info()->InventoryIndex(), slot) << "the character holds the slot's weapon";
        EXPECT_TRUE(weapon->GetGameObject().ActiveInHierarchy()) << "shown";
        EXPECT_FALSE(Hands()->IsHolstered());
        // Only the drawn weapon is shown.
        const Engine::GameObject& weapons = *weapon->GetGameObject().Parent();
        for (size_t i = 0; i < weapons.ChildCount(); ++i)
            EXPECT_EQ(weapons.Child(i)->ActiveSelf(), static_cast<int>(i) == slot)
                << weapons.Child(i)->Name();
        slots.insert(slot);
    }
    EXPECT_GE(slots.size(), 2u) << "the seed picks the weapon";
}

// Slots 0-3: pistol, rifle, shotgun (eight pellets a shot), sniper; from the hip or down the sights (where
// the shotgun's spread is small enough for every pellet to land at this range). The monster has 180 health.
struct KillCase {
    int slot;
    const char* name;
    bool aimed;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KillsByWeapon : public PlayerCombatTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillsByWeapon, TakeTheHitsTheWeaponDataSays) {
    EnterArena();
    EquipBySlotKey(GetParam().slot);
    const float damage = ProjectileDamage();
    ASSERT_GT(damage, 0);
    const int pellets = Equipped()->GetShotCount();
    Nextbot* monster = PlaceMonster(5);
    ASSERT_NE(monster, nullptr);
    const HealthController& health = *monster->Health();
    ASSERT_FLOAT_EQ(health.Hp, 180);
    if (GetParam().aimed) Input().PressMouseButton(MouseButton::Right);
    World().RunFrames(40);
    const int expected = static_cast<int>(std::ceil(180 / (damage * static_cast<float>(pellets))));
    int shots = 0;
    while (!health.IsDeath && shots < 40) {
        const float before = health.Hp;
        ShootOnce(health);
        ++shots;
        // Every projectile hits once for the data's damage; the dead take no more.
        const float landed = health.IsDeath ? std::ceil(before / damage) : static_cast<float>(pellets);
        EXPECT_FLOAT_EQ(before - health.Hp, damage * landed) << "shot " << shots;
    }
    EXPECT_TRUE(health.IsDeath);
    EXPECT_EQ(shots, expected) << "ceil(180 / " << damage << " x " << pellets << ")";
    if (GetParam().aimed) Input().ReleaseMouseButton(MouseButton::Right);
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, KillsByWeapon,
    ::testing::Values(KillCase{0, "PistolFromTheHip", false}, KillCase{1, "RifleFromTheHip", false},
                      KillCase{2, "ShotgunAimed", true}, KillCase{3, "SniperAimed", true}),
    [](const ::testing::TestParamInfo<KillCase>& param) { return std::string(param.param.name); });

TEST_F(PlayerCombatTest, ReloadRefillsTheMagazineFromTheReserveAndTheHandsRefuseWhatTheyCannotDo) {
    EnterArena();
    EquipBySlotKey(0);  // the pistol: 12 rounds, 96 in reserve
    Engine::Kit::Weapon& pistol = *Equipped();
    const int magazine = pistol.GetAmmunitionTotal();
    const int reserve = pistol.GetAmmunitionReserve();
    ASSERT_GT(reserve, 5);
    for (int i = 0; i < 5; ++i) {
        SettleHands();
        Click(MouseButton::Left);
    }
    ASSERT_EQ(pistol.GetAmmunitionCurrent(), magazine - 5);

    SettleHands();
    Tap(Key::R);
    ASSERT_TRUE(Hands()->IsReloading());
    Click(MouseButton::Left);
    EXPECT_EQ(pistol.GetAmmunitionCurrent(), magazine - 5) << "no shot while reloading";
    // The reload clip fills the magazine and ends the reload by its own events.
    RunUntil([&] { return !Hands()->IsReloading(); });
    EXPECT_EQ(pistol.GetAmmunitionCurrent(), magazine);
    EXPECT_EQ(pistol.GetAmmunitionReserve(), reserve - 5) << "the reserve gives what was used";

    SettleHands();
    Tap(Key::H);
    RunUntil([&] { return Hands()->IsHolstered() && !Hands()->IsHolstering(); });
    Click(MouseButton::Left);
    EXPECT_EQ(pistol.GetAmmunitionCurrent(), magazine) << "no shot while holstered";
    Tap(Key::H);
    RunUntil([&] { return !Hands()->IsHolstered() && !Hands()->IsHolstering(); });

    // Running forward: holding fire takes the run away and the shot goes; letting go runs again.
    SettleHands();
    Input().PressKey(Key::W);
    Input().PressKey(Key::LeftShift);
    World().RunFrames(10);
    EXPECT_TRUE(Hands()->IsRunning());
    Input().PressMouseButton(MouseButton::Left);
    World().RunFrames(2);
    EXPECT_FALSE(Hands()->IsRunning()) << "no running with fire held";
    EXPECT_EQ(pistol.GetAmmunitionCurrent(), magazine - 1);
    Input().ReleaseMouseButton(MouseButton::Left);
    World().RunFrames(2);
    EXPECT_TRUE(Hands()->IsRunning());
    Input().ReleaseKey(Key::LeftShift);
    Input().ReleaseKey(Key::W);
}

TEST_F(PlayerCombatTest, TheGrenadeAndTheLaunchersRoundHurtTheMonsterByTheirBlastsButNotThePlayer) {
    EnterArena();
    EquipBySlotKey(0);
    const float playerHp = Player()->Health()->Hp;
    Nextbot* monster = PlaceMonster(4);
    ASSERT_NE(monster, nullptr);
    const HealthController& health = *monster->Health();

    const int grenades = Hands()->GetGrenadesCurrent();
    Tap(Key::G);
    EXPECT_TRUE(Hands()->IsThrowingGrenade());
    RunUntil([&] { return health.Hp < 180; }, 6 * 60);
    const float grenade =
        Engine::Assets::Load<ProjectileInfo>("combat/weapons/GrenadeProjectile.asset.json")->Damage();
    EXPECT_FLOAT_EQ(health.Hp, 180 - grenade) << "once, in full";
    EXPECT_EQ(Hands()->GetGrenadesCurrent(), grenades - 1);
    EXPECT_FLOAT_EQ(Player()->Health()->Hp, playerHp) << "the thrower is never hurt by the blast";

    EquipBySlotKey(4);  // the launcher
    const float rocket = ProjectileDamage();
    ASSERT_GT(rocket, 0);
    const float before = health.Hp;
    monster->Health()->Init(before + rocket + 1);  // survives the round, to show its damage
    const float full = health.Hp;
    Click(MouseButton::Left);
    RunUntil([&] { return health.Hp < full; }, 3 * 60);
    World().RunFrames(30);
    EXPECT_FLOAT_EQ(health.Hp, full - rocket) << "the round's blast, once";
    EXPECT_FLOAT_EQ(Player()->Health()->Hp, playerHp);
}

}  // namespace
