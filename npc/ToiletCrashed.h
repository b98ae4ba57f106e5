#pragma once
// The toilet's debris: its loose parts fly apart from the middle, and the debris removes itself 5 s later.
#include "engine/core/Behaviour.h"

#include <vector>

namespace Engine::Physics {
class Rigidbody;
}

class ToiletCrashed : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ToiletCrashed, Engine::Behaviour)
public:
    std::vector<Engine::Ref<Engine::Physics::Rigidbody>> partsRb;
    float explostionForce = 500;
    float explosionRadius = 10;

    void OnStart() override;
};
