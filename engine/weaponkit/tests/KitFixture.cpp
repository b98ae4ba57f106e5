/*
 * Registers the character type declared in the fixture header with the engine.
 */
#include "engine/weaponkit/tests/KitFixture.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Kit::Test::TestCharacter) {}
