/*
 * Copies the target's position, and its rotation if asked, in the one tick that the update type
 * selects.
 */
#include "frame/SimpleFollowTarget.h"

#include "engine/core/ReflectImpl.h"

ENGINE_ENUM(UpdateType, {{"EveryFrame", 0}, {"AfterFrame", 1}, {"PhysicsStep", 2}})

ENGINE_REGISTER(SimpleFollowTarget) {
    t.Field("_updateType", &SimpleFollowTarget::_updateType)
        .Field("_rotation", &SimpleFollowTarget::_rotation)
        .Field("_target", &SimpleFollowTarget::_target)
        .Field("_offset", &SimpleFollowTarget::_offset);
}

void SimpleFollowTarget::Follow() {
    Engine::Transform* target = _target.Get();
    if (!target) return;
    // The offset is added unrotated, so it does not swing round when the target turns.
    GetTransform().SetPosition(target->Position() + _offset);
    if (_rotation) GetTransform().SetRotation(target->Rotation());
}
