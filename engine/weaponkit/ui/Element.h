#pragma once
// Base of the kit's interface pieces (weapon icon, ammunition, crosshair...): each frame it finds the
// character and the weapon it has equipped, then lets the piece draw itself from them in Tick().
#include "engine/core/Behaviour.h"

namespace Engine::Kit {

class CharacterBehaviour;
class InventoryBehaviour;
class WeaponBehaviour;

class Element : public Behaviour {
    ENGINE_BEHAVIOUR(Element, Behaviour)
public:
    void OnFrame() override;

protected:
    /// Runs each frame once the character is known; the equipped weapon may be none.
    virtual void Tick() = 0;

    CharacterBehaviour* Character() const { return _characterBehaviour.Get(); }
    InventoryBehaviour* Inventory() const { return _inventoryBehaviour.Get(); }
    WeaponBehaviour* EquippedWeapon() const { return _equippedWeapon.Get(); }

private:
    /// Authored, or the first character in the loaded scenes.
    Ref<CharacterBehaviour> _characterBehaviour;
    Ref<InventoryBehaviour> _inventoryBehaviour;
    Ref<WeaponBehaviour> _equippedWeapon;
};

}  // namespace Engine::Kit
