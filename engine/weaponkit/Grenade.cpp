/*
 * Runs a grenade from throw to removal. OnStart gives the body its push and spin and starts the
 * fuse routine, which waits and then calls Explode. Explode can also be called earlier from
 * outside; the _exploded flag makes whichever call comes first the only one that acts. It spawns
 * the effect, pushes nearby bodies, calls the hook and finally destroys the grenade.
 */
#include "engine/weaponkit/Grenade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/physics/behaviours/Rigidbody.h"

#include <algorithm>
#include <random>

ENGINE_REGISTER(Engine::Kit::Grenade) {
    using G = Engine::Kit::Grenade;
    t.Field("throwForce", &G::_throwForce)
        .Count("throwTorque", &G::_throwTorque)
        .Count("fuseTime", &G::_fuseTime)
        .Field("explosionTemplate", &G::_explosionTemplate)
        .Count("explosionLifetime", &G::_explosionLifetime)
        .Count("explosionRadius", &G::_explosionRadius)
        .Field("explosionForce", &G::_explosionForce)
        .Field("explosionUpwardsModifier", &G::_explosionUpwardsModifier)
        .Field("explosionLayers", &G::_explosionLayers);
}

namespace Engine::Kit {

void Grenade::OnStart() {
    // Without a rigid body the grenade isn't thrown, but its fuse still burns.
    if (auto* body = GetBehaviour<Physics::Rigidbody>()) {
        body->AddForce(GetTransform().Forward() * _throwForce, Physics::PushMode::VelocityChange);
        // Tumble about a random axis, as a thrown thing does.
        std::uniform_real_distribution<float> coordinate(-1.0f, 1.0f);
        std::mt19937& random = World::Current()->Random();
        const Vector3 axis =
            Math::Normalized(Vector3(coordinate(random), coordinate(random), coordinate(random)));
        // The axis is normalised, so the strength of the spin is _throwTorque whichever direction
        // was drawn.
        body->AddTorque(axis * _throwTorque, Physics::PushMode::VelocityChange);
    }
    StartRoutine(Fuse());
}

Routine Grenade::Fuse() {
    co_await WaitForSeconds{_fuseTime};
    Explode();
}

void Grenade::Explode() {
    if (_exploded) return;
    // Set before anything else happens, so an Explode call made from the OnExplode hook returns at
    // once.
    _exploded = true;
    World& world = *World::Current();
    // One position serves the effect, the overlap query, the force and the hook.
    const Vector3 position = GetTransform().Position();
    if (_explosionTemplate)
        if (GameObject* fx = world.Instantiate(*_explosionTemplate, position, Quaternion(1, 0, 0, 0)))
            world.Destroy(fx, _explosionLifetime);

    // With no layer names the mask covers every layer. Otherwise it starts empty and gains one bit
    // per known name; unknown names are skipped, so a list of only unknown names leaves it empty.
    Physics::LayerMask mask = Physics::AllLayers;
    if (!_explosionLayers.empty()) {
        mask = 0;
        for (const std::string& name : _explosionLayers)
            if (int layer = Layers::Index(name); layer >= 0) mask |= Physics::LayerBit(layer);
    }
    // The grenade's own body can lie within the radius, so it is remembered here and left out of
    // the push.
    Physics::Rigidbody* own = GetBehaviour<Physics::Rigidbody>();
    // Bodies already handled. The query returns colliders, so without this list a body with three
    // colliders would get three times the force.
    std::vector<Physics::Rigidbody*> pushed;
    for (const Ref<Physics::Collider>& collider : Physics::OverlapSphere(position, _explosionRadius, mask)) {
        Physics::Collider* c = collider.Get();
        Physics::Rigidbody* body = c ? c->AttachedRigidbody() : nullptr;
        // A body with several colliders is pushed once.
        if (!body || body == own || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
        pushed.push_back(body);
        body->AddExplosionForce(_explosionForce, position, _explosionRadius, _explosionUpwardsModifier);
    }
    // Called after the pushes and while the grenade still exists, so an override can read its
    // members.
    OnExplode(position);
    world.Destroy(&GetGameObject());
}

}  // namespace Engine::Kit
