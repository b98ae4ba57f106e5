/*
 * Takes the booted game from the menu to a quiet arena and gives tests the steps to act in it.
 * EnterArena comes first, since the other helpers work on the player and hands it waits for.
 * PlaceMonster then adds a target from the pool, while Tap and Click feed the input system and run
 * the frames that let the game react. EquipBySlotKey builds on Tap and SettleHands, so it returns
 * with the chosen weapon ready to fire.
 */
#include "PlayerArena.h"

#include "combat/HealthController.h"
#include "engine/aikit/AiController.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/settings/Settings.h"
#include "engine/weaponkit/Inventory.h"
#include "engine/weaponkit/Weapon.h"
#include "frame/pools/Pools.h"
#include "npc/Nextbot.h"
#include "npc/Toilet.h"
#include "player/character/Character.h"
#include "player/character/PlayerController.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

namespace GameTest {

void PlayerArena::EnterArena(GameMode mode) {
    RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
    GameModeManager::Instance->SetGameMode(mode);
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena"; });
    _arena = World().ActiveScene();
    // No spawner tops anything up and nobody else fights: the test places what it needs.
    for (const char* spawner : {"NextbotSpawner", "ToiletsSpawner", "HumanSpawner", "AgentSpawner"})
        _arena->Find(spawner)->SetActive(false);
    // Fighters already in the scene are switched off, not destroyed. Only root objects are looked
    // at.
    for (size_t i = 0; i < _arena->RootCount(); ++i) {
        Engine::GameObject* root = _arena->Root(i);
        if (root->GetBehaviour<Nextbot>() || root->GetBehaviour<Toilet>() ||
            root->GetBehaviour<Engine::AiKit::AiController>())
            root->SetActive(false);
    }
    World().RunFrames(3);  // the player started and drew its first weapon
    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(Hands(), nullptr);
}

// Returns null after recording a failure, so callers check the result. EXPECT is used because
// ASSERT cannot return from a function with a value.
Nextbot* PlayerArena::PlaceMonster(float metres, float sideways, const std::string& info) {
    auto* taken = dynamic_cast<Engine::Behaviour*>(PoolManager::SpawnObject(PoolType::Nextbot));
    Nextbot* monster = taken ? taken->GetBehaviour<Nextbot>() : nullptr;
    EXPECT_NE(monster, nullptr) << "the monster pool gives one";
    if (!monster) return nullptr;
    World().Frame();  // its first start, so the kind's health below stays
    const Engine::Transform& body = Player()->Body()->GetTransform();
    // With the body at the origin facing (0, 0, 1), 5 metres and no sideways shift give (0, 0, 5).
    // Height is then set to the ground.
    Engine::Vector3 at = body.Position() + body.Forward() * metres + body.Right() * sideways;
    at.y = 0;
    monster->Init(at, Engine::Assets::Load<NextbotInfo>(info), 0);
    monster->StopBehaviour();
    World().RunFrames(2);
    return monster;
}

PlayerController* PlayerArena::Player() const {
    return PlayerController::Instance.Get();
}

Character* PlayerArena::Hands() const {
    return Player() ? Player()->FirstPersonCharacter() : nullptr;
}

Engine::Kit::Weapon* PlayerArena::Equipped() const {
    return Hands() ? dynamic_cast<Engine::Kit::Weapon*>(Hands()->EquippedWeapon()) : nullptr;
}

// -1 stands for no hands or no inventory and matches no slot.
int PlayerArena::EquippedSlot() const {
    return Hands() && Hands()->GetInventory() ? Hands()->GetInventory()->GetEquippedIndex() : -1;
}

void PlayerArena::Tap(Engine::Input::Key key) {
    Input().PressKey(key);
    World().Frame();
    Input().ReleaseKey(key);
    World().Frame();
}

void PlayerArena::Click(Engine::Input::MouseButton button) {
    Input().PressMouseButton(button);
    World().Frame();
    Input().ReleaseMouseButton(button);
    World().Frame();
}

void PlayerArena::SettleHands(int maxFrames) {
    RunUntil(
        [&] {
            // The hands are not checked for null, so the arena must have been entered.
            const Character* c = Hands();
            const Engine::Kit::Weapon* w = Equipped();
            const bool busy = c->IsReloading() || c->IsBolting() || c->IsHolstering() || c->IsHolstered() ||
                              c->IsInspecting() || c->IsThrowingGrenade() || c->IsMeleeing();
            // The rate is in shots per minute: 600 gives a wait of 60 / 600 = 0.1 seconds of game
            // time. No weapon, or a rate of zero or less, skips the wait and the division.
            const bool interval = !w || w->GetRateOfFire() <= 0 ||
                                  Engine::Time::GameTime() - c->LastShotTime() > 60.0 / w->GetRateOfFire();
            return !busy && interval;
        },
        maxFrames);
}

void PlayerArena::EquipBySlotKey(int slot) {
    using Engine::Input::Key;
    const Key keys[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 5);
    SettleHands();
    Tap(keys[slot]);
    // The slot index alone does not show that the weapon is up, so both holster states must clear
    // too.
    RunUntil([&] { return EquippedSlot() == slot && !Hands()->IsHolstered() && !Hands()->IsHolstering(); });
    SettleHands();
}

}  // namespace GameTest
