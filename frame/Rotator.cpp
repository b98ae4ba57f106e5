/*
 * Spins its object about its own axis, scaling `_speed` by frame time so the rate does not depend
 * on frame rate.
 */
#include "frame/Rotator.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

ENGINE_REGISTER(Rotator) {
    t.Field("_rotationAxis", &Rotator::_rotationAxis).Field("_speed", &Rotator::_speed);
}

void Rotator::OnFrame() {
    GetTransform().Rotate(_rotationAxis, _speed * Engine::Time::DeltaTime(), Engine::Space::Self);
}
