/*
 * Registers the fake kit behaviours and holds the inventory's working code. The inventory stores
 * only an index, and each lookup, count or equip walks the children again, so weapons added or
 * removed by a test are seen at once.
 */
#include "KitFakes.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(CharacterTests::FakeScope) {}
ENGINE_REGISTER(CharacterTests::FakeMagazine) {}
ENGINE_REGISTER(CharacterTests::FakeAttachments) {}
ENGINE_REGISTER(CharacterTests::FakeWeapon) {
    using W = CharacterTests::FakeWeapon;
    t.Field("automatic", &W::automatic)
        .Field("rateOfFire", &W::rateOfFire)
        .Field("cycledReload", &W::cycledReload)
        .Field("total", &W::total)
        .Field("current", &W::current);
}
ENGINE_REGISTER(CharacterTests::FakeInventory) {}
ENGINE_REGISTER(CharacterTests::FakeMovement) {}

namespace CharacterTests {

std::vector<FakeWeapon*> FakeInventory::Weapons() const {
    std::vector<FakeWeapon*> out;
    const Engine::GameObject& self = GetGameObject();
    for (size_t i = 0; i < self.ChildCount(); ++i)
        if (FakeWeapon* w = self.Child(i)->GetBehaviour<FakeWeapon>()) out.push_back(w);
    return out;
}

FakeWeapon* FakeInventory::Weapon(int index) const {
    const std::vector<FakeWeapon*> all = Weapons();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
}

void FakeInventory::Init(int equippedAtStart) {
    const int count = GetCount();
    // Clamping turns 5 into 1 and -3 into 0 with two weapons. With none the upper bound would be
    // -1, below the lower one, which std::clamp does not allow.
    if (count) Equip(std::clamp(equippedAtStart, 0, count - 1));
}

Engine::Kit::WeaponBehaviour* FakeInventory::Equip(int index) {
    FakeWeapon* chosen = Weapon(index);
    // A bad index leaves the equipped slot, the active weapon and the log unchanged.
    if (!chosen) return nullptr;
    equips.push_back(index);
    for (FakeWeapon* w : Weapons())
        w->GetGameObject().SetActive(w == chosen);
    _equipped = index;
    return chosen;
}

}  // namespace CharacterTests
