// The inventory's slots among the rig's children and the attachment manager's choice of attachments.
#include "engine/weaponkit/Inventory.h"

#include "engine/testing/SceneText.h"
#include "engine/weaponkit/Attachments.h"
#include "engine/weaponkit/Weapon.h"
#include "engine/weaponkit/tests/KitFixture.h"

#include <fmt/format.h>

namespace Engine::Kit::Test {
namespace {

// Rig with four children, of which Pistol, Rifle and Shotgun carry a weapon. The Knife sits
// between them, so slot numbers differ from child numbers: the Shotgun is child 3 but slot 2. Init
// is left to the tests, since each picks its own starting slot.
class InventoryTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        scene = LoadScene("Test", Testing::SceneOf({R"({"name": "Rig", "behaviours": [
            {"type": "Engine::Kit::Inventory"}], "children": [
              {"name": "Pistol", "behaviours": [{"type": "Engine::Kit::Weapon"}]},
              {"name": "Knife"},
              {"name": "Rifle", "active": false, "behaviours": [{"type": "Engine::Kit::Weapon"}]},
              {"name": "Shotgun", "behaviours": [{"type": "Engine::Kit::Weapon"}]}]})"}));
        inventory = Get<Inventory>(scene, "Rig");
    }
    /// Names of the weapon objects that are shown.
    std::vector<std::string> Shown() const {
        // Walks a fixed list of names, so the result is in slot order. Find's result is used
        // unchecked: the three weapons must exist and be findable even while inactive, as the
        // Rifle is at load.
        std::vector<std::string> shown;
        for (const char* name : {"Pistol", "Rifle", "Shotgun"})
            if (scene->Find(std::string("Rig/") + name)->ActiveSelf()) shown.push_back(name);
        return shown;
    }
    Scene* scene = nullptr;
    Inventory* inventory = nullptr;
};

TEST_F(InventoryTest, SlotsAreTheWeaponChildrenInOrderAndEquippingShowsOnlyOne) {
    // Slot 1 is the Rifle, the one weapon authored inactive. Init therefore has to switch it on
    // and also hide the Pistol and Shotgun, which load active.
    inventory->Init(1);
    EXPECT_EQ(inventory->GetCount(), 3) << "the knife object carries no weapon";
    EXPECT_EQ(inventory->GetEquippedIndex(), 1);
    EXPECT_EQ(inventory->GetEquipped(), scene->Find("Rig/Rifle")->GetBehaviour<WeaponBehaviour>());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Rifle"});
    EXPECT_TRUE(scene->Find("Rig/Knife")->ActiveSelf()) << "objects without a weapon are left alone";

    EXPECT_EQ(inventory->Equip(2), scene->Find("Rig/Shotgun")->GetBehaviour<WeaponBehaviour>());
    EXPECT_EQ(Shown(), std::vector<std::string>{"Shotgun"});
    // With three slots the valid range is 0 to 2, so 3 and -1 are the nearest values outside it on
    // either side. A refused call returns null and keeps the Shotgun equipped and shown.
    EXPECT_EQ(inventory->Equip(3), nullptr);
    EXPECT_EQ(inventory->Equip(-1), nullptr);
    EXPECT_EQ(inventory->GetEquippedIndex(), 2) << "an out-of-range slot changes nothing";
    EXPECT_EQ(Shown(), std::vector<std::string>{"Shotgun"});
}

TEST_F(InventoryTest, NextAndPreviousSlotsWrapAround) {
    struct Case {
        int equipped, next, last;
    };
    inventory->Init();
    // From slot 2 the next is 0, and from slot 0 the last is 2. Both getters are asked after a
    // single Equip, so neither may move the equipped slot: if GetNextIndex moved 0 to 1,
    // GetLastIndex would answer 0 instead of 2.
    for (const Case& c : {Case{0, 1, 2}, Case{1, 2, 0}, Case{2, 0, 1}}) {
        inventory->Equip(c.equipped);
        EXPECT_EQ(inventory->GetNextIndex(), c.next) << "from " << c.equipped;
        EXPECT_EQ(inventory->GetLastIndex(), c.last) << "from " << c.equipped;
    }
}

TEST_F(InventoryTest, TheSlotAtStartIsClampedIntoRange) {
    // Unlike Equip, which refuses a bad slot, Init takes the nearest valid one: 99 becomes 2 and
    // -4 becomes 0. The second pass calls Init again on an inventory holding slot 2, so it must
    // also replace an earlier choice.
    for (auto [asked, equipped] : {std::pair{99, 2}, std::pair{-4, 0}}) {
        inventory->Init(asked);
        EXPECT_EQ(inventory->GetEquippedIndex(), equipped) << "asked " << asked;
    }
}

TEST(InventoryEmpty, AnInventoryWithoutWeaponsEquipsNothing) {
    World world(WorldOptions{.fixedClock = true});
    world.CreateScene("Test");
    auto* inventory = GameObject::Create("Rig")->AddBehaviour<Inventory>();
    // A child without a weapon makes no slot, so the inventory has a child and still counts zero.
    GameObject::Create("Empty", &inventory->GetGameObject());
    inventory->Init();
    EXPECT_EQ(inventory->GetCount(), 0);
    EXPECT_EQ(inventory->GetEquipped(), nullptr);
    EXPECT_EQ(inventory->GetEquippedIndex(), -1);
    // With no slots there is nothing to wrap around to, so the next index is -1 as well, not 0.
    EXPECT_EQ(inventory->GetNextIndex(), -1);
}

class AttachmentTest : public KitTest {};

TEST_F(AttachmentTest, TheManagerTakesTheAuthoredOrTheFirstActiveOfEachKind) {
    // The grip is authored as "grip2", which must win over Grip 1 although that one comes first
    // and is active. Laser, muzzle and magazine have no authored choice. The parts under Rails
    // show that the search goes deeper than direct children.
    Scene* scene = LoadScene("Test", Testing::SceneOf({R"({"name": "Gun", "behaviours": [
        {"type": "Engine::Kit::WeaponAttachmentManager", "scopeDefault": "irons", "grip": "grip2"}],
      "children": [
        {"name": "Irons", "behaviours": [{"type": "Engine::Kit::Scope", "id": "irons"}]},
        {"name": "Red Dot", "active": false, "behaviours": [{"type": "Engine::Kit::Scope"}]},
        {"name": "Rails", "children": [
          {"name": "Laser", "behaviours": [{"type": "Engine::Kit::Laser"}]},
          {"name": "Grip 1", "behaviours": [{"type": "Engine::Kit::Grip"}]},
          {"name": "Grip 2", "behaviours": [{"type": "Engine::Kit::Grip", "id": "grip2"}]}]},
        {"name": "Magazine", "behaviours": [{"type": "Engine::Kit::Magazine"}]}]})"}));
    auto* manager = Get<WeaponAttachmentManager>(scene, "Gun");
    auto* irons = Get<Scope>(scene, "Gun/Irons");
    EXPECT_EQ(manager->GetEquippedScopeDefault(), irons);
    EXPECT_EQ(manager->GetEquippedScope(), irons) << "the hidden red dot is not fitted";
    EXPECT_EQ(manager->GetEquippedLaser(), Get<Laser>(scene, "Gun/Rails/Laser"));
    EXPECT_EQ(manager->GetEquippedGrip(), Get<Grip>(scene, "Gun/Rails/Grip 2"));
    EXPECT_EQ(manager->GetEquippedMagazine(), Get<Magazine>(scene, "Gun/Magazine"));
    // No muzzle is in the scene, and a kind without a candidate yields null.
    EXPECT_EQ(manager->GetEquippedMuzzle(), nullptr);
}

TEST_F(AttachmentTest, AScopeShowsItsOverlayWhileAimingAndCarriesItsMultipliers) {
    // The scope refers to its overlay by the scene id "overlay", not by name or path. The overlay
    // starts inactive, so seeing it active after OnAim proves the scope switched it on.
    Scene* scene = LoadScene("Test", Testing::SceneOf({R"({"name": "Gun", "behaviours": [
        {"type": "Engine::Kit::WeaponAttachmentManager"}], "children": [
        {"name": "Sniper", "behaviours": [{"type": "Engine::Kit::Scope", "scopeOverlay": "overlay",
          "multiplierMouseSensitivity": 0.3, "multiplierSpread": 0.05, "multiplierSway": 0.2,
          "offsetAimingLocation": [0, -0.02, 0.1]}]},
        {"id": "overlay", "name": "Overlay", "active": false}]})"}));
    ScopeBehaviour* scope = Get<WeaponAttachmentManager>(scene, "Gun")->GetEquippedScope();
    ASSERT_EQ(scope, Get<Scope>(scene, "Gun/Sniper"));
    GameObject* overlay = scene->Find("Gun/Overlay");
    scope->OnAim();
    EXPECT_TRUE(overlay->ActiveSelf());
    scope->OnAimStop();
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FLOAT_EQ(scope->GetMultiplierMouseSensitivity(), 0.3f);
    EXPECT_FLOAT_EQ(scope->GetMultiplierSpread(), 0.05f);
    EXPECT_FLOAT_EQ(scope->GetSwayMultiplier(), 0.2f);
    EXPECT_FLOAT_EQ(scope->GetOffsetAimingLocation().z, 0.1f);
}

}  // namespace
}  // namespace Engine::Kit::Test
