#pragma once
// The test kit's bare world with physics installed and the project's layer names.
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/testing/WorldFixture.h"

#include <string>

namespace Engine::Physics::Test {

class PhysicsSceneTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Layers::SetName(3, "Interactable");
        Layers::SetName(4, "Player");
        Layers::SetName(5, "Enemy");
        Layers::SetName(6, "Ragdoll");
    }

    /// The world's physics (installed on first use, after any physics.json was written).
    PhysicsWorld& Physics() { return PhysicsWorld::Install(*_world); }

    Scene* Load(const std::string& json) { return LoadScene("Test", json); }
};

/// A 40 x 1 x 40 static slab whose top is at y = 0.
inline std::string Ground(const std::string& extra = "") {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}]})" +
           extra;
}

}  // namespace Engine::Physics::Test
