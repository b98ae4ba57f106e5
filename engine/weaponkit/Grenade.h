#pragma once
// A thrown grenade: on its first frame it throws itself along its forward axis with an authored push and
// spin, and when its fuse has burnt it explodes: an explosion effect where it is, an explosion force on every
// rigid body within the radius, the OnExplode hook (for damage), then it is gone.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace Engine {
class Template;
}

namespace Engine::Kit {

class Grenade : public Behaviour {
    ENGINE_BEHAVIOUR(Grenade, Behaviour)
public:
    void OnStart() override;
    /// Explodes at once (a second call does nothing).
    void Explode();
    bool HasExploded() const { return _exploded; }
    float ExplosionRadius() const { return _explosionRadius; }

protected:
    /// Runs once, at the explosion, before the grenade is removed.
    virtual void OnExplode(const Vector3& /*position*/) {}

private:
    Routine Fuse();

    /// Velocity change of the throw along the grenade's forward axis (m/s) and its spin (rad/s).
    float _throwForce = 12;
    float _throwTorque = 8;
    float _fuseTime = 3;
    Template* _explosionTemplate = nullptr;
    float _explosionLifetime = 5;
    float _explosionRadius = 6;
    float _explosionForce = 800;
    float _explosionUpwardsModifier = 1;
    /// Layers pushed by the explosion (names; none: every layer).
    std::vector<std::string> _explosionLayers;

    bool _exploded = false;
};

}  // namespace Engine::Kit
