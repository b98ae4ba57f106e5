/*
 * Registers the mask for reflection; it has no fields to expose.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::UI::RectMask) {}
