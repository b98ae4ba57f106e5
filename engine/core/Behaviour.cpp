#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(Engine::Behaviour) {}
ENGINE_REGISTER(Engine::DataAsset) {}

namespace Engine {

Behaviour::~Behaviour() {
    for (auto& r : _routines)
        r->Stop();
}

Transform& Behaviour::GetTransform() const {
    return _owner->GetTransform();
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_owner || !_owner->ActiveInHierarchy() || _destroyRequested) return;
    World* world = World::Current();
    if (!world) return;
    if (enabled && !_live)
        world->OnBehaviourLive(*this);
    else if (!enabled && _live)
        world->OnBehaviourUnlive(*this);
}

// The base versions mark the tick unused so the world stops calling it for this class.
void Behaviour::OnFrame() {
    _unusedTicks |= 1u << static_cast<int>(Tick::Frame);
}
void Behaviour::OnAfterFrame() {
    _unusedTicks |= 1u << static_cast<int>(Tick::AfterFrame);
}
void Behaviour::OnPhysicsStep() {
    _unusedTicks |= 1u << static_cast<int>(Tick::PhysicsStep);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!_owner || !_owner->ActiveInHierarchy()) {
        Log::Error("Routine not started: the object \"{}\" is inactive", _owner ? _owner->Name() : "?");
        h.destroy();
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->handle = h;
    state->owner = this;
    h.promise().state = state.get();
    _routines.push_back(state);
    World::Current()->AddRoutine(state);
    state->Resume();  // the first segment runs now
    std::erase_if(_routines, [](const auto& r) { return r->finished; });
    return RoutineHandle(state);
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    if (auto s = handle.State(); s && s->owner == this) s->Stop();
}

void Behaviour::StopAllRoutines() {
    // Stop may finish a routine's frame, whose locals may start or stop other routines: work on a copy.
    auto routines = std::move(_routines);
    _routines.clear();
    for (auto& r : routines)
        r->Stop();
}

}  // namespace Engine
