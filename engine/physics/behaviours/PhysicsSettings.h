#pragma once
// Project-wide physics settings, read from "physics.json" in the assets folder when it exists:
//
//   {"type": "Engine::Physics::PhysicsSettings",
//    "gravity": [0, -9.81, 0],
//    "queriesHitTriggers": true,
//    "collisionMatrix": [{"a": "Ragdoll", "b": "Player", "collide": false},
//                        {"a": "Projectile", "b": "Projectile", "collide": false}]}
//
// Layer names are the project's (Engine::Layers, from project.json). Every layer pair collides unless the
// matrix says otherwise; later entries win.
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/physics/Layers.h"

#include <string>
#include <vector>

namespace Engine::Physics {

struct LayerPairRule {
    ENGINE_RECORD(LayerPairRule)
public:
    std::string a;
    std::string b;
    bool collide = false;
};

class PhysicsSettings final : public DataAsset {
    ENGINE_DATA_ASSET(PhysicsSettings, DataAsset)
public:
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    std::vector<LayerPairRule> collisionMatrix;

    /// A layer table with the project's layer names and this matrix. Rules naming an unknown layer are
    /// logged and skipped.
    LayerTable BuildLayerTable() const;
};

}  // namespace Engine::Physics
