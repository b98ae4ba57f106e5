// The weapons lying in the real arena: the player walks into one (keyboard held down) and holds that weapon
// drawn; ad pickables ask for their interstitial and still give the weapon; things that only look like a
// pickup are walked through.
#include "PlayerArena.h"
#include "combat/FirstPersonWeapon.h"
#include "combat/WeaponInfo.h"
#include "combat/pickups/WeaponPickable.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "player/character/Character.h"
#include "player/character/PlayerController.h"
#include "services/remote/RemoteFlags.h"

#include <vector>

using namespace GameTest;
using Engine::Input::Key;

namespace {

class PickupsTest : public PlayerArena {
protected:
    /// Every pickable lying in the arena.
    std::vector<WeaponPickable*> Pickables() const {
        std::vector<WeaponPickable*> found;
        for (size_t i = 0; i < _arena->RootCount(); ++i)
            for (WeaponPickable* p : _arena->Root(i)->GetBehavioursInChildren<WeaponPickable>())
                if (!p->GetGameObject().IsDestroyRequested()) found.push_back(p);
        return found;
    }
    /// The pickable on the arena's weapon point `name`.
    WeaponPickable* PickableOn(const char* name) const {
        const Engine::Vector3 at =
            _arena->Find(std::string("WeaponSpawnPoints/") + name)->GetTransform().Position();
        for (WeaponPickable* p : Pickables())
            if (glm::distance(p->GetTransform().Position(), at) < 1e-3f) return p;
        return nullptr;
    }
    /// Holds a weapon other than the one `pickable` gives, so taking it shows.
    void HoldAnotherWeaponThan(const WeaponPickable& pickable) {
        const int slot = pickable.Info()->InventoryIndex();
        EquipBySlotKey(slot == 0 ? 1 : 0);
    }
    /// Puts the player three metres short of `target` facing it, and holds W until `done` or the walk
    /// carried it well past.
    void WalkInto(const Engine::Vector3& target, const std::function<bool()>& done) {
        Engine::Vector3 forward = Player()->Body()->GetTransform().Forward();
        forward.y = 0;
        forward = glm::normalize(forward);
        Player()->SetPosition(Engine::Vector3(target.x, 0, target.z) - forward * 3.0f);
        World().RunFrames(2);
        Input().PressKey(Key::W);
        World().RunUntil(done, 120);
        Input().ReleaseKey(Key::W);
        World().RunFrames(2);
    }
};

TEST_F(PickupsTest, TheArenaHasAWeaponOnEachOfItsSixPoints) {
    EnterArena();
    ASSERT_EQ(Pickables().size(), 6u);
    for (const char* point :
         {"WeaponPoint1", "WeaponPoint2", "WeaponPoint3", "WeaponPoint4", "WeaponPoint5", "WeaponPoint6"}) {
        WeaponPickable* p = PickableOn(point);
        ASSERT_NE(p, nullptr) << point;
        EXPECT_TRUE(p->GetGameObject().CompareTag("Pickup"));
        EXPECT_NE(p->Info(), nullptr);
        EXPECT_FALSE(p->IsAd()) << "weapon pickup ads are off by default";
    }
}

TEST_F(PickupsTest, WalkingIntoAWeaponTakesItAndLeavesThatWeaponDrawnInTheHands) {
    EnterArena();
    WeaponPickable* pickable = PickableOn("WeaponPoint3");
    ASSERT_NE(pickable, nullptr);
    const WeaponInfo* info = pickable->Info();
    HoldAnotherWeaponThan(*pickable);
    ASSERT_NE(EquippedSlot(), info->InventoryIndex());

    Engine::Log::Capture log;
    Engine::Ref<Engine::GameObject> taken = &pickable->GetGameObject();
    WalkInto(pickable->GetTransform().Position(), [&] { return !taken; });
    EXPECT_FALSE(taken) << "walked into, taken and gone";
    EXPECT_TRUE(log.Contains("Eqip Weapon"));
    EXPECT_FALSE(log.Contains("AD Interstitial")) << "a plain pickable asks for no ad";
    EXPECT_NE(_arena->Find("CollectFx"), nullptr) << "the collect effect plays where it lay";

    RunUntil([&] { return EquippedSlot() == info->InventoryIndex() && !Hands()->IsHolstering(); });
    SettleHands();
    const auto* weapon = dynamic_cast<const FirstPersonWeapon*>(Equipped());
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->Info(), info);
    EXPECT_TRUE(weapon->GetGameObject().ActiveInHierarchy()) << "drawn, not holstered";
    EXPECT_FALSE(Hands()->IsHolstered());
    EXPECT_FALSE(Player()->IsWand());
    EXPECT_EQ(PickableOn("WeaponPoint3"), nullptr) << "the point stays empty for a while";
}

class PickupAdsTest : public PickupsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PickupAdsTest,
       WithChanceOneEveryPickableIsAnAdOneOnlyWhenTheRemoteSwitchIsOnAndTheWeaponIsGivenEither) {
    const bool remoteAds = GetParam();
    RemoteFlags::WeaponPickupAds = remoteAds;
    EnterArena();
    for (WeaponPickable* p : Pickables()) {
        p->SetAdChance(1);
        EXPECT_EQ(p->IsAd(), remoteAds);
        EXPECT_EQ(p->GetGameObject().Find("AdMarker")->ActiveSelf(), remoteAds)
            << "the marker shows an ad one";
    }
    WeaponPickable* pickable = PickableOn("WeaponPoint3");
    ASSERT_NE(pickable, nullptr);
    const WeaponInfo* info = pickable->Info();
    HoldAnotherWeaponThan(*pickable);

    Engine::Log::Capture log;
    Engine::Ref<Engine::GameObject> taken = &pickable->GetGameObject();
    WalkInto(pickable->GetTransform().Position(), [&] { return !taken; });
    EXPECT_EQ(log.Contains("AD Interstitial. Placement 'WeaponPickUp'."), remoteAds);
    RunUntil([&] { return EquippedSlot() == info->InventoryIndex() && !Hands()->IsHolstering(); });
    EXPECT_FALSE(Hands()->IsHolstered());
}

INSTANTIATE_TEST_SUITE_P(RemoteSwitch, PickupAdsTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "AdsOn" : "AdsOff"; });

TEST_F(PickupsTest, ALookAlikeIsWalkedThroughAndNothingIsEquipped) {
    EnterArena();
    WeaponPickable* real = PickableOn("WeaponPoint3");
    ASSERT_NE(real, nullptr);
    // Two look-alikes made from the weapon lying there, each put on an empty stretch of the arena: one keeps
    // the tag and loses the pickable, the other keeps the pickable and loses the tag.
    struct Case {
        const char* what;
        Engine::Vector3 at;
        bool keepPickable;
    };
    for (const Case& c :
         {Case{"tagged, no pickable", {-12, 0, 19}, false}, Case{"pickable, no tag", {16, 0, -2}, true}}) {
        SCOPED_TRACE(c.what);
        Engine::GameObject* lookAlike = World().Instantiate(real->GetGameObject());
        lookAlike->GetTransform().SetPosition(c.at);
        if (c.keepPickable)
            lookAlike->SetTag("Untagged");
        else
            World().Destroy(lookAlike->GetBehaviour<WeaponPickable>());
        World().RunFrames(2);
        const int slot = EquippedSlot();

        Engine::Log::Capture log;
        WalkInto(c.at, [] { return false; });  // all the way through
        EXPECT_FALSE(log.Contains("Eqip Weapon"));
        EXPECT_FALSE(log.Contains("AD Interstitial"));
        EXPECT_EQ(EquippedSlot(), slot);
        EXPECT_FALSE(lookAlike->IsDestroyRequested()) << "still lying there";
        const Engine::Vector3 forward = Player()->Body()->GetTransform().Forward();
        const Engine::Vector3 past = Player()->Body()->GetTransform().Position() - c.at;
        EXPECT_GT(past.x * forward.x + past.z * forward.z, 1.0f) << "the walk went through it and on";
    }
}

}  // namespace
