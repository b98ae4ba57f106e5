#pragma once
// The weapons a character carries: the WeaponBehaviour on each direct child of the inventory's object, in
// child order (a weapon's slot is its index). Equipping a slot shows its object and hides the others.
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <vector>

namespace Engine::Kit {

class Inventory : public InventoryBehaviour {
    ENGINE_BEHAVIOUR(Inventory, InventoryBehaviour)
public:
    void Init(int equippedAtStart = 0) override;
    WeaponBehaviour* Equip(int index) override;
    WeaponBehaviour* GetEquipped() const override;
    int GetEquippedIndex() const override { return _equippedIndex; }
    int GetNextIndex() const override;
    int GetLastIndex() const override;
    int GetCount() const override { return int(_weapons.size()); }

private:
    std::vector<Ref<WeaponBehaviour>> _weapons;
    int _equippedIndex = -1;
};

}  // namespace Engine::Kit
