/*
 * Registers the kit's nine abstract behaviour types with the engine's reflection. Each
 * registration body is empty because these bases declare no fields to author.
 */
#include "engine/weaponkit/KitInterfaces.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Kit::CharacterBehaviour) {}
ENGINE_REGISTER(Engine::Kit::InventoryBehaviour) {}
ENGINE_REGISTER(Engine::Kit::WeaponAttachmentManagerBehaviour) {}
ENGINE_REGISTER(Engine::Kit::AttachmentBehaviour) {}
ENGINE_REGISTER(Engine::Kit::MagazineBehaviour) {}
ENGINE_REGISTER(Engine::Kit::ScopeBehaviour) {}
ENGINE_REGISTER(Engine::Kit::WeaponBehaviour) {}
ENGINE_REGISTER(Engine::Kit::MovementBehaviour) {}
ENGINE_REGISTER(Engine::Kit::LowerWeaponBehaviour) {}
