#include "engine/weaponkit/testing/FakeKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(Engine::Kit::Testing::FakeCharacter) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeInventory) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeWeapon) {
    using W = Engine::Kit::Testing::FakeWeapon;
    // Fields left out here, such as boltAction and autoReload, can be set from test code but not
    // from a scene.
    t.Field("automatic", &W::automatic)
        .Field("rateOfFire", &W::rateOfFire)
        .Field("cycledReload", &W::cycledReload)
        .Field("total", &W::total)
        .Field("current", &W::current)
        .Field("aimFov", &W::aimFov)
        .Field("aimFovWeapon", &W::aimFovWeapon)
        .Field("attachments", &W::attachments);
}
ENGINE_REGISTER(Engine::Kit::Testing::FakeAttachment) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeMagazine) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeScope) {
    using S = Engine::Kit::Testing::FakeScope;
    t.Field("sensitivity", &S::sensitivity).Field("spread", &S::spread);
}
ENGINE_REGISTER(Engine::Kit::Testing::FakeAttachmentManager) {
    using M = Engine::Kit::Testing::FakeAttachmentManager;
    t.Field("scope", &M::scope)
        .Field("scopeDefault", &M::scopeDefault)
        .Field("magazine", &M::magazine)
        .Field("laser", &M::laser)
        .Field("grip", &M::grip)
        .Field("muzzle", &M::muzzle);
}
ENGINE_REGISTER(Engine::Kit::Testing::FakeMovement) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeLowerWeapon) {}

namespace Engine::Kit::Testing {

std::vector<FakeWeapon*> FakeInventory::Weapons() const {
    // A list given by the test wins outright. Otherwise the children are walked anew on each call,
    // and those without a FakeWeapon take no slot: with gun, prop, gun the third child is slot 1.
    if (!weapons.empty()) return weapons;
    std::vector<FakeWeapon*> out;
    const GameObject& self = GetGameObject();
    for (size_t i = 0; i < self.ChildCount(); ++i)
        if (FakeWeapon* w = self.Child(i)->GetBehaviour<FakeWeapon>()) out.push_back(w);
    return out;
}

FakeWeapon* FakeInventory::Weapon(int index) const {
    // The sign is tested before the cast, so -1 yields null and does not wrap to a huge index.
    const std::vector<FakeWeapon*> all = Weapons();
    return index >= 0 && index < static_cast<int>(all.size()) ? all[static_cast<size_t>(index)] : nullptr;
}

void FakeInventory::Init(int equippedAtStart) {
    const int count = GetCount();
    // With three weapons, 7 becomes slot 2 and -1 becomes slot 0. An empty inventory must skip
    // this, because clamp needs its upper bound not to lie below its lower one.
    if (count) Equip(std::clamp(equippedAtStart, 0, count - 1));
}

WeaponBehaviour* FakeInventory::Equip(int index) {
    FakeWeapon* chosen = Weapon(index);
    // A bad slot returns before anything is recorded, shown or hidden, so the previous weapon
    // stays equipped.
    if (!chosen) return nullptr;
    equips.push_back(index);
    for (FakeWeapon* w : Weapons())
        w->GetGameObject().SetActive(w == chosen);
    equipped = index;
    return chosen;
}

}  // namespace Engine::Kit::Testing
