// The player's life in the real arena: death into the ragdoll of the mode, revival at the start point with
// three seconds in which the monsters do not choose it, and weapon changes through the number keys and
// the wheel, each through the arms' holster and unholster clips.
#include "PlayerArena.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "combat/RagdollController.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/weaponkit/Inventory.h"
#include "npc/Nextbot.h"
#include "player/character/Character.h"
#include "player/character/PlayerController.h"

#include <glm/glm.hpp>

using namespace GameTest;
using Engine::Input::Key;

namespace {

// Two tests drive the booted arena through key presses, direct calls and counted frames, then read
// the result back from the player, a monster and the hands. The first follows one life in order
// (walk away, die, revive, wait out the protection) and takes the monster's choice of target as
// the sign of whether the player can be hurt. The second sends every weapon change through one
// helper, which starts from settled hands and steps single frames until the equipped slot moves.
class PlayerLifeTest : public PlayerArena {};

TEST_F(PlayerLifeTest, DiesIntoTheModesRagdollAndRevivesAtTheStartInvulnerableForThreeSeconds) {
    struct Case {
        GameMode mode;
        const char* ragdoll;
    };
    for (const Case& c : {Case{GameMode::HUMAN, "HumanRagdoll"}, Case{GameMode::AGENTS, "AgentRagdoll"}}) {
        SCOPED_TRACE(c.ragdoll);
        // Both modes run in one test body, so each pass reboots first. The monster, player and
        // body are fetched afresh below and must not be carried over from the previous pass.
        Reboot(1);
        EnterArena(c.mode);
        Nextbot* monster = PlaceMonster(10);
        ASSERT_NE(monster, nullptr);
        PlayerController& player = *Player();
        Engine::GameObject& body = *player.Body();
        const Engine::Vector3 start = player.StartPosition();
        Input().PressKey(Key::D);  // walk away from the start point
        World().RunFrames(40);
        Input().ReleaseKey(Key::D);
        World().RunFrames(2);
        // The walk has to succeed first: with the body still at the start point, the check for
        // being back within 0.2 m after revival would prove nothing.
        ASSERT_GT(glm::distance(body.GetTransform().Position(), start), 1.0f);
        EXPECT_EQ(monster->Attack()->GetNearestTarget(), &player.CombatTarget()->TargetTransform())
            << "the living player is the monsters' target";

        // One point more than the maximum kills whatever the current health is, so the test needs
        // no knowledge of either mode's health.
        body.GetBehaviour<DamageHandler>()->TakeDamage(player.Health()->MaxHp + 1);
        World().Frame();
        EXPECT_TRUE(player.Health()->IsDeath);
        EXPECT_FALSE(body.ActiveSelf()) << "the body gives way to the ragdoll";
        ASSERT_NE(player.Ragdoll(), nullptr);
        EXPECT_EQ(player.Ragdoll()->GetGameObject().Name(), c.ragdoll);
        EXPECT_EQ(monster->Attack()->GetNearestTarget(), nullptr) << "the dead are nobody's target";

        player.RevivePlayer();
        World().Frame();
        EXPECT_EQ(player.Ragdoll(), nullptr);
        EXPECT_TRUE(body.ActiveSelf());
        EXPECT_LT(glm::distance(body.GetTransform().Position(), start), 0.2f) << "back at the start point";
        EXPECT_FLOAT_EQ(player.Health()->Hp, player.Health()->MaxHp);
        EXPECT_EQ(monster->Attack()->GetNearestTarget(), nullptr) << "invulnerable: not chosen";
        // 2.8 * 60 is 168 frames; with the one run after the revival that makes 169, about 2.82 s.
        // The 24 frames further down bring it to 193, about 3.2 s, so the two checks stand on
        // either side of the three second limit.
        World().RunFrames(static_cast<int>(2.8 * 60));
        EXPECT_EQ(monster->Attack()->GetNearestTarget(), nullptr) << "still within the three seconds";
        World().RunFrames(static_cast<int>(0.4 * 60));
        EXPECT_EQ(monster->Attack()->GetNearestTarget(), &player.CombatTarget()->TargetTransform())
            << "vulnerable again after three seconds";
        EXPECT_GE(EquippedSlot(), 0) << "armed again";
    }
}

TEST_F(PlayerLifeTest, NumberKeysAndTheWheelChangeWeaponThroughTheHolsterClips) {
    EnterArena();
    const Key keys[] = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};
    Engine::Animation::Animator& arms = *Hands()->Arms();
    // Performs one weapon change and checks it from start to end. `ask` only makes the request;
    // `to` must differ from the slot in hand, because the wait below ends when the slot stops
    // being `from`.
    auto change = [&](int to, const std::function<void()>& ask) {
        SCOPED_TRACE(to);
        SettleHands();
        const int from = EquippedSlot();
        ask();
        EXPECT_TRUE(Hands()->IsHolstering()) << "the weapon goes away first";
        int frames = 0;
        // The cap of 300 frames, five seconds at 60 a second, turns a change that never comes into
        // a failed check instead of an endless loop.
        while (EquippedSlot() == from && frames < 300) {
            World().Frame();
            ++frames;
        }
        EXPECT_EQ(EquippedSlot(), to);
        EXPECT_GT(frames, 5) << "only when the holster clip ended";
        EXPECT_FALSE(Hands()->IsHolstered());
        EXPECT_EQ(arms.CurrentStateName(arms.GetLayerIndex("Layer Holster")), "Unholster");
        Engine::GameObject& drawn = Hands()->EquippedWeapon()->GetGameObject();
        EXPECT_TRUE(drawn.ActiveInHierarchy());
        // Compares child positions with slot numbers, so the weapons' order under their parent has
        // to match the inventory's. Only the drawn one may be active.
        const Engine::GameObject& weapons = *drawn.Parent();
        for (size_t i = 0; i < weapons.ChildCount(); ++i)
            EXPECT_EQ(weapons.Child(i)->ActiveSelf(), static_cast<int>(i) == to) << weapons.Child(i)->Name();
    };
    // `slot` is captured by value because the returned function runs after this call has ended;
    // the other names belong to the test body and outlive it.
    auto key = [&](int slot) { return [&, slot] { Tap(keys[slot]); }; };
    auto wheel = [&](float steps) {
        return [&, steps] {
            Input().ScrollMouse({0, steps});
            World().RunFrames(2);
        };
    };
    const int first = EquippedSlot();
    for (int slot : {0, 1, 2, 3, 4})
        if (slot != first) change(slot, key(slot));
    // Returns to the first weapon. Starting from slot 0 the loop goes 1, 2, 3, 4 and this adds 0;
    // starting from slot 4 the loop ends at 3 and the return is left out.
    if (first != 4) change(first, key(first));
    SettleHands();
    const int here = EquippedSlot();
    // The wheel's target is asked of the inventory, not computed here. One step up must reach it
    // and one step down must come back to `here`.
    const int next = Hands()->GetInventory()->GetNextIndex();
    ASSERT_NE(next, here);
    change(next, wheel(1));
    change(here, wheel(-1));
}

}  // namespace
