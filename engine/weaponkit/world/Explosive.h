#pragma once
// Something in the world that blows up once: it leaves its explosion effect where it stands, throws the
// bodies around it away, tells Exploded (where the game deals its damage) and removes itself.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace Engine {
class Template;
}

namespace Engine::Kit {

class Explosive : public Behaviour {
    ENGINE_BEHAVIOUR(Explosive, Behaviour)
public:
    /// Set by hits.
    bool isHit = false;

    /// (centre, radius) of the blast, raised once.
    Event<Vector3, float> Exploded;

    void Explode();
    bool HasExploded() const { return _exploded; }
    float Radius() const { return _explosionRadius; }

protected:
    Template* _explosionTemplate = nullptr;
    float _explosionRadius = 5;
    float _explosionForce = 4000;
    float _upwardsModifier = 1;

private:
    bool _exploded = false;
};

/// Explodes in the frame after it was hit.
class ExplosiveBarrel : public Explosive {
    ENGINE_BEHAVIOUR(ExplosiveBarrel, Explosive)
public:
    void OnFrame() override;
};

/// Once hit it vents (its vent object, a flame or a jet of gas, shows) and explodes when its timer runs out.
class GasTank : public Explosive {
    ENGINE_BEHAVIOUR(GasTank, Explosive)
public:
    void OnFrame() override;
    /// Seconds from now (or from the hit) to the explosion.
    void SetExplosionTimer(float seconds) { _explosionTimer = seconds; }
    float ExplosionTimer() const { return _explosionTimer; }
    bool IsVenting() const { return _venting; }

private:
    float _explosionTimer = 3;
    Ref<GameObject> _ventObject;
    bool _venting = false;
};

}  // namespace Engine::Kit
