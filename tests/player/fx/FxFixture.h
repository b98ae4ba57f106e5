#pragma once
// A bare world on the real assets and the project's layers, with physics: the player's projectiles, the
// effects, the ragdolls and the arena's props as the game authors them.
#include "GameFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <string>

namespace GameTest {

class FxFixture : public WorldFixture {
protected:
    void SetUp() override;
    /// The template at `path` made at `position`, facing `euler` (degrees); fails the test when it is not.
    Engine::GameObject* Make(const std::string& path, const Engine::Vector3& position,
                             const Engine::Vector3& euler = {0, 0, 0});
    /// Live root objects named `name` in any loaded scene.
    size_t Count(const std::string& name) const;
    /// A scene of a floor and these objects (comma-separated JSON objects).
    Engine::Scene* Yard(const std::string& objects);
};

/// An object that takes damage: its health starts at `hp`.
std::string Damageable(const std::string& name, const std::string& tag, const Engine::Vector3& at, int hp);

}  // namespace GameTest
