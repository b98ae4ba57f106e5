#pragma once
// The real game booted into the arena in a chosen mode, chosen as the menu does (so the battle panel is set
// up for it), with the battle quietened: no spawning and no one else about until the test places them.
#include "GameFixture.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "frame/GameModeManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class GameObject;
class Scene;
}  // namespace Engine
class MonsterFollowCamera;
class MonsterMovement;

namespace GameTest {

class MonsterArena : public GameFixture {
protected:
    /// Chooses `mode` through its menu setter, opens the arena and quietens it.
    void EnterArena(GameMode mode);
    /// The body the mode shows ("PlayerNextbot" or "PlayerToilet").
    Engine::GameObject* Body(const char* name) const;
    MonsterMovement* Movement(const char* name) const;
    MonsterFollowCamera* View(const char* name) const;
    Engine::Input::InputSystem& Input() const { return *Engine::Input::InputSystem::Find(); }
    /// Holds `key` down for `frames` frames, then lets go and runs one more.
    void Hold(Engine::Input::Key key, int frames);
    /// Frames until the body stands on the ground.
    void Settle(const char* name);

    Engine::Scene* _arena = nullptr;
};

}  // namespace GameTest
