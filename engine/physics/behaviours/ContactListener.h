#pragma once
// Contacts for behaviours: a behaviour that implements this hears of its object's contacts. They are
// delivered after a physics step to the listening behaviours on both parties' objects (and on the object of
// the body a collider belongs to), only while active and enabled: the first touching step of a pair, and each
// entry into a trigger. Override only what you use.
#include "engine/physics/behaviours/Collision.h"

namespace Engine::Physics {

class IContactListener {
public:
    virtual ~IContactListener() = default;

    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
};

}  // namespace Engine::Physics
