#include "engine/weaponkit/ui/Element.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/weaponkit/KitInterfaces.h"

ENGINE_REGISTER(Engine::Kit::Element) {
    t.Field("_characterBehaviour", &Engine::Kit::Element::_characterBehaviour);
}

namespace Engine::Kit {

void Element::OnFrame() {
    // The interface may outlive a character (a respawn, a scene change): look again whenever it is gone.
    if (!_characterBehaviour) _characterBehaviour = World::Current()->FindFirst<CharacterBehaviour>();
    CharacterBehaviour* character = _characterBehaviour.Get();
    if (!character) return;
    _inventoryBehaviour = character->GetInventory();
    _equippedWeapon = _inventoryBehaviour ? _inventoryBehaviour->GetEquipped() : nullptr;
    Tick();
}

}  // namespace Engine::Kit
