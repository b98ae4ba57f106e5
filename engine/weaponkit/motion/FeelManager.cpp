/*
 * Registers the preset pointer for reflection under the name "preset".
 */
#include "engine/weaponkit/motion/FeelManager.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Kit::FeelManager) {
    t.Field("preset", &Engine::Kit::FeelManager::_preset);
}
