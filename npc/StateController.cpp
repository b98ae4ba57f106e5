/*
 * Ends a state through its own OnEnd or by force, where a derived state's cleanup in OnEnd is
 * skipped.
 */
#include "npc/StateController.h"

#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(StateBase) {}
ENGINE_REGISTER(StateController) {}

void StateBase::OnEnd() {
    Engine::World::Current()->Destroy(this);
}

void StateController::ForceRemoveCurrentState() {
    if (StateBase* current = _state.Get()) Engine::World::Current()->Destroy(current);
    _state.Reset();
}
