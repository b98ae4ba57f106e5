#pragma once
// The test kit's bare world with physics, and helpers to find what a weapon created.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/physics/behaviours/PrimitiveColliders.h"
#include "engine/testing/WorldFixture.h"

#include <string>
#include <vector>

namespace Engine::Kit::Test {

class KitTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The scenes name the primitive colliders: naming their types here links them in.
        Physics::BoxCollider::StaticType();
        Physics::SphereCollider::StaticType();
        Physics::PhysicsWorld::Install(*_world);
    }

    /// Root objects of the active scene named `name`.
    std::vector<GameObject*> RootsNamed(const std::string& name) const {
        std::vector<GameObject*> found;
        Scene* scene = _world->ActiveScene();
        for (size_t i = 0; scene && i < scene->RootCount(); ++i)
            if (scene->Root(i)->Name() == name && !scene->Root(i)->IsDestroyRequested())
                found.push_back(scene->Root(i));
        return found;
    }
};

/// A 40 x 1 x 40 static slab whose top is at y = 0.
inline std::string Ground() {
    return R"({"name": "Ground", "position": [0, -0.5, 0], "behaviours": [
        {"type": "Engine::Physics::BoxCollider", "size": [40, 1, 40]}]})";
}

}  // namespace Engine::Kit::Test
