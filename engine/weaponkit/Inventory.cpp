/*
 * Keeps the list of weapons found on the rig's direct children and shows one at a time by
 * activating its object. Init must run first, as it fills the list and equips the starting weapon.
 * The next and last index methods only compute an index; the caller passes it to Equip to switch.
 */
#include "engine/weaponkit/Inventory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(Engine::Kit::Inventory) {}

namespace Engine::Kit {

void Inventory::Init(int equippedAtStart) {
    _weapons.clear();
    _equippedIndex = -1;
    const GameObject& rig = GetGameObject();
    for (size_t i = 0; i < rig.ChildCount(); ++i)
        if (WeaponBehaviour* weapon = rig.Child(i)->GetBehaviour<WeaponBehaviour>())
            _weapons.emplace_back(weapon);
    if (_weapons.empty()) {
        Log::Error("Engine::Kit::Inventory on \"{}\" holds no weapons among its children", rig.Path());
        return;
    }
    // An index out of range is pulled in: with three weapons, 5 becomes 2 and -1 becomes 0.
    Equip(std::clamp(equippedAtStart, 0, GetCount() - 1));
}

WeaponBehaviour* Inventory::Equip(int index) {
    // A bad index leaves the current weapon equipped and shown.
    if (index < 0 || index >= GetCount()) return nullptr;
    _equippedIndex = index;
    // Hide the others first, so the shown weapon's enable callbacks see it as the only one.
    for (int i = 0; i < GetCount(); ++i)
        if (i != index)
            if (WeaponBehaviour* weapon = _weapons[size_t(i)].Get()) weapon->GetGameObject().SetActive(false);
    // Null if that weapon has since been destroyed, though its index stays selected.
    WeaponBehaviour* equipped = _weapons[size_t(index)].Get();
    if (equipped) equipped->GetGameObject().SetActive(true);
    return equipped;
}

WeaponBehaviour* Inventory::GetEquipped() const {
    if (_equippedIndex < 0 || _equippedIndex >= GetCount()) return nullptr;
    return _weapons[size_t(_equippedIndex)].Get();
}

int Inventory::GetNextIndex() const {
    if (_weapons.empty()) return -1;
    return (_equippedIndex + 1) % GetCount();
}

int Inventory::GetLastIndex() const {
    if (_weapons.empty()) return -1;
    // The count is added because % keeps a negative sign: from index 0 of three, (0 - 1 + 3) % 3
    // gives 2.
    return (_equippedIndex - 1 + GetCount()) % GetCount();
}

}  // namespace Engine::Kit
