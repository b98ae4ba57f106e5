/*
 * Registers ContactRecorder with the engine's reflection, with an empty registration body.
 */
#include "engine/physics/behaviours/tests/Recorder.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Physics::Test::ContactRecorder) {}
