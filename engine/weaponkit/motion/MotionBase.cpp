/*
 * Ties a layer to its applier for as long as the layer exists. Creation searches upwards for an
 * applier of the layer's type and registers with it, destruction unregisters, and a change of type
 * does both in turn. The search runs only at those moments, so moving the object under another
 * parent does not repeat it.
 */
#include "engine/weaponkit/motion/MotionBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/motion/MotionApplier.h"

ENGINE_REGISTER(Engine::Kit::MotionBase) {
    t.Field("alpha", &Engine::Kit::MotionBase::_alpha)
        .Field("motionType", &Engine::Kit::MotionBase::_motionType);
}

namespace Engine::Kit {
namespace {

// The nearest object wins, starting with the layer's own; appliers of the other type are passed
// over.
MotionApplier* FindApplier(const GameObject& from, MotionType type) {
    for (const GameObject* o = &from; o; o = o->Parent())
        for (MotionApplier* applier : o->GetBehaviours<MotionApplier>())
            if (applier->GetMotionType() == type) return applier;
    return nullptr;
}

}  // namespace

void MotionBase::OnCreate() {
    Attach();
}

void MotionBase::OnDestroy() {
    Detach();
}

void MotionBase::SetMotionType(MotionType type) {
    if (type == _motionType) return;
    _motionType = type;
    // Before creation only the type is stored, and OnCreate then attaches with it.
    if (!_attached) return;
    Detach();
    Attach();
}

void MotionBase::Attach() {
    // Set even when the search fails, so that a later type change searches again.
    _attached = true;
    MotionApplier* applier = FindApplier(GetGameObject(), _motionType);
    if (!applier) {
        Log::Error("{} on \"{}\" found no {} motion applier on its object or above; it moves nothing",
                   GetType().name, GetGameObject().Path(),
                   _motionType == MotionType::Camera ? "camera" : "item");
        return;
    }
    _applier = applier;
    applier->Register(*this);
}

void MotionBase::Detach() {
    // The applier may have been destroyed first, in which case there is nothing to unregister
    // from.
    if (MotionApplier* applier = _applier.Get()) applier->Unregister(*this);
    _applier.Reset();
    _attached = false;
}

}  // namespace Engine::Kit
