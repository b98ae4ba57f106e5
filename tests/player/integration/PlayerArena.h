#pragma once
// The real game booted into the arena with the first-person player, the battle quietened so a test decides
// what happens: no spawning, no allies, one monster standing still where the test puts it. Input goes in
// through the input system as the devices send it (seen from the next frame).
#include "GameFixture.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "frame/GameModeManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Character;
class HealthController;
class Nextbot;
class PlayerController;
namespace Engine::Kit {
class Weapon;
}

namespace GameTest {

class PlayerArena : public GameFixture {
protected:
    /// Opens the arena in `mode` from the menu and quietens it; fails the test when it does not come up.
    void EnterArena(GameMode mode = GameMode::HUMAN);
    /// The one monster, of the kind `info`, alive at `metres` straight ahead of the player's eye and
    /// `sideways` to its right, standing still.
    Nextbot* PlaceMonster(float metres, float sideways = 0,
                          const std::string& info = "npc/nextbots/gaper.asset.json");

    PlayerController* Player() const;
    Character* Hands() const;
    Engine::Kit::Weapon* Equipped() const;
    int EquippedSlot() const;
    Engine::Input::InputSystem& Input() const { return *Engine::Input::InputSystem::Find(); }

    /// Presses key `key`, runs a frame, lets go and runs another (so the press is seen and over).
    void Tap(Engine::Input::Key key);
    void Click(Engine::Input::MouseButton button);
    /// Frames until the hands are idle and the equipped weapon may fire again (its interval passed).
    void SettleHands(int maxFrames = 300);
    /// Keys 1-5 pick slots 0-4; runs until the weapon in `slot` is drawn.
    void EquipBySlotKey(int slot);

    Engine::Scene* _arena = nullptr;
};

}  // namespace GameTest
