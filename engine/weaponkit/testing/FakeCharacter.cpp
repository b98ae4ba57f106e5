#include "engine/weaponkit/testing/FakeCharacter.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Kit::Testing::FakeCharacter) {}
ENGINE_REGISTER(Engine::Kit::Testing::FakeInventory) {}
