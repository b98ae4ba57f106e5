// The player controller: body set-up, loadout on spawn, death with its ragdoll by mode, revival with its
// invulnerability, and the wand / firearm switch.
#include "player/character/PlayerController.h"
#include "CharacterFixture.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "combat/RagdollController.h"
#include "combat/WeaponInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/behaviours/Rigidbody.h"
#include "frame/GameModeManager.h"
#include "frame/SimpleFollowTarget.h"
#include "player/character/Loadout.h"

#include <optional>

using namespace CharacterTests;
using Engine::Input::Key;

namespace {

/// A loadout with settable switches; base weapon slot 1, bare hands slot 0.
class FakeLoadout : public Loadout::Source {
public:
    bool IsUnarmedStartFeature() const override { return unarmedFeature; }
    bool IsArmedOnSpawn() const override { return armedOnSpawn; }
    // Writes the flag that IsArmedOnSpawn reads, so a test can see afterwards what the controller
    // stored.
    void SetArmedState(bool isArmed) override { armedOnSpawn = isArmed; }
    // Returns a fixed weapon in spite of the name, so the expected slot is known in advance.
    const WeaponInfo* GetRandomBaseWeapon() override { return base; }
    const WeaponInfo* UnarmedWeapon() override { return unarmed; }

    bool unarmedFeature = false, armedOnSpawn = false;
    const WeaponInfo* base = nullptr;
    const WeaponInfo* unarmed = nullptr;
};

// The text lives in one static string, so the pointer holds only until the next call and must be
// used before then. The hips start kinematic with their collider off; finding them non-kinematic
// later proves that the ragdoll was switched on.
const char* RagdollTemplate(const char* name) {
    static std::string text;
    text = std::string(R"({"root": {"name": ")") + name + R"(", "behaviours": [
        {"type": "RagdollController", "_rootBone": "hips"}],
      "children": [{"id": "hips", "name": "Hips", "position": [0, 1, 0], "behaviours": [
        {"type": "Engine::Physics::Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "Engine::Physics::SphereCollider", "enabled": false, "radius": 0.2}]}]}})";
    return text.c_str();
}

}  // namespace

class PlayerControllerTest : public CharacterFixture {
protected:
    void SetUp() override {
        // Comes first, because the lines below already write through the fixture's assets.
        CharacterFixture::SetUp();
        // The two ragdolls differ only in name, and the name is how the death test tells which
        // template was used.
        _assets.Write("templates/human_ragdoll.json", RagdollTemplate("Human Ragdoll"));
        _assets.Write("templates/agent_ragdoll.json", RagdollTemplate("Agent Ragdoll"));
        // These indices must match the order of the weapon objects in LoadPlayer: Hands is slot 0
        // and Rifle is slot 1.
        _assets.Write("weapons/base.asset.json", R"({"type": "WeaponInfo", "_inventoryIndex": 1})");
        _assets.Write("weapons/hands.asset.json", R"({"type": "WeaponInfo", "_inventoryIndex": 0})");
        loadout.base = Engine::Assets::Load<WeaponInfo>("weapons/base.asset.json");
        loadout.unarmed = Engine::Assets::Load<WeaponInfo>("weapons/hands.asset.json");
        // Only the address is handed over, so a test can still change the switches, as long as it
        // does so before LoadPlayer, where the controller reads them on spawn.
        Loadout::Use(&loadout);
    }

    /// `modes`: a game-mode holder with that mode, or none.
    void LoadPlayer(std::optional<GameMode> mode, const std::string& fields = "") {
        // Extra fields are spliced in directly after "_wand", so they must begin with a comma.
        // Inside the text, the ids "body", "inv" and "wand" link the behaviours to objects
        // declared further down.
        std::string objects = R"({"name": "Player", "position": [4, 0, 2], "behaviours": [
            {"type": "HealthController"}, {"type": "MyCombat::CombatTarget", "_isAlly": true},
            {"type": "SimpleFollowTarget"},
            {"type": "PlayerController", "_maxHp": 100, "_ragdollHitForce": 5, "_fpsCharacter": "body",
             "_humanRagdollTemplate": "templates/human_ragdoll.json",
             "_cameramanRagdollTemplate": "templates/agent_ragdoll.json", "_wand": "wand")" +
                              fields + R"(}],
          "children": [{"name": "Wand", "id": "wand", "active": false},
            {"id": "body", "name": "Body", "position": [0, 0, 0], "behaviours": [
              {"type": "DamageHandler"}, {"type": "Engine::Kit::Testing::FakeMovement"},
              {"type": "Character", "inventory": "inv"}],
             "children": [{"name": "Weapons", "behaviours": [{"type": "Engine::Kit::Testing::FakeInventory", "id": "inv"}],
               "children": [{"name": "Hands", "behaviours": [{"type": "Engine::Kit::Testing::FakeWeapon"}]},
                            {"name": "Rifle", "behaviours": [{"type": "Engine::Kit::Testing::FakeWeapon"}]}]}]}]})";
        // Without a mode there is no manager in the scene at all, which is a case of its own and
        // not the same as HUMAN.
        if (mode)
            objects += R"(, {"name": "Modes", "behaviours": [{"type": "GameModeManager", "gameMode": )" +
                       std::to_string(static_cast<int>(*mode)) + "}]}";
        scene = LoadScene("Battle", R"({"objects": [)" + objects + "]}");
        ASSERT_NE(scene, nullptr);
        player = Get<PlayerController>(scene, "Player");
        Frame(2);  // start, then the equip routine
        // Taken from the controller, because after the detachment the body is no longer found
        // under the player's path.
        body = player->Body();
        ASSERT_NE(body, nullptr);
        ASSERT_EQ(body->Parent(), nullptr) << "the body is detached on start";
    }

    FakeInventory* BodyInventory() { return body->Find("Weapons")->GetBehaviour<FakeInventory>(); }

    FakeLoadout loadout;
    PlayerController* player = nullptr;
    Engine::GameObject* body = nullptr;
};

TEST_F(PlayerControllerTest, HitsOnTheBodyHurtTheControllerAndItFollowsTheBody) {
    LoadPlayer(std::nullopt);
    // The hit lands on the body's handler, yet the health belongs to the controller's object: 100
    // - 30 = 70.
    body->GetBehaviour<DamageHandler>()->TakeDamage(30);
    EXPECT_FLOAT_EQ(player->Health()->Hp, 70.0f);
    EXPECT_EQ(player->CombatTarget()->GetDamageHandler(), body->GetBehaviour<DamageHandler>());
    // The body is no longer a child, so the hierarchy cannot carry the movement over. The
    // controller has to copy the position, and does so within a frame.
    body->GetTransform().SetPosition({10, 0, -3});
    Frame();
    EXPECT_EQ(player->GetTransform().Position(), Engine::Vector3(10, 0, -3));
}

TEST_F(PlayerControllerTest, LoadoutOnSpawn) {
    struct Case {
        bool unarmedFeature, armedOnSpawn;
        int slot;
        bool armedAfter;
    };
    // Bare hands (slot 0) come only with the unarmed feature on and the armed flag off. With the
    // feature on, an armed spawn uses the flag up, so the last row ends with false; without the
    // feature the flag stays as it was.
    const Case cases[] = {
        {false, false, 1, false}, {false, true, 1, true}, {true, false, 0, false}, {true, true, 1, false}};
    for (const Case& c : cases) {
        loadout.unarmedFeature = c.unarmedFeature;
        loadout.armedOnSpawn = c.armedOnSpawn;
        // Must exist before LoadPlayer, since the message is written during the spawn.
        Engine::Log::Capture log;
        LoadPlayer(std::nullopt);
        EXPECT_EQ(BodyInventory()->GetEquippedIndex(), c.slot) << c.unarmedFeature << c.armedOnSpawn;
        EXPECT_EQ(loadout.armedOnSpawn, c.armedAfter) << c.unarmedFeature << c.armedOnSpawn;
        EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Eqip Weapon"));
        EXPECT_FALSE(player->IsWand());
        // Each row loads a scene of the same name, so the old one is unloaded and given a frame to
        // go.
        Engine::World::Current()->UnloadSceneAsync(scene);
        Frame();
    }
}

TEST_F(PlayerControllerTest, DeathSpawnsTheRagdollOfTheModeAndPushesItUp) {
    struct Case {
        std::optional<GameMode> mode;
        const char* ragdoll;  // null: none
    };
    // The row without a game mode expects the same ragdoll as HUMAN, so that is the fallback.
    // NEXTBOT leaves no ragdoll, but the body is hidden all the same.
    const Case cases[] = {{std::nullopt, "Human Ragdoll"},
                          {GameMode::HUMAN, "Human Ragdoll"},
                          {GameMode::AGENTS, "Agent Ragdoll"},
                          {GameMode::NEXTBOT, nullptr}};
    for (const Case& c : cases) {
        LoadPlayer(c.mode);
        body->GetBehaviour<DamageHandler>()->TakeDamage(500);
        EXPECT_FALSE(body->ActiveSelf());
        Engine::GameObject* ragdoll = player->Ragdoll() ? &player->Ragdoll()->GetGameObject() : nullptr;
        if (!c.ragdoll) {
            EXPECT_EQ(ragdoll, nullptr);
        } else {
            ASSERT_NE(ragdoll, nullptr) << c.ragdoll;
            EXPECT_EQ(ragdoll->Name(), c.ragdoll);
            // Hangs under the controller and not under the body, which has just been switched off.
            EXPECT_EQ(ragdoll->Parent(), &player->GetGameObject());
            const auto* hips = ragdoll->Find("Hips")->GetBehaviour<Engine::Physics::Rigidbody>();
            EXPECT_FALSE(hips->IsKinematic()) << "switched to ragdoll";
            // No frame runs between the hit and this reading, so no physics step has changed the
            // push. Its length must be the _ragdollHitForce of 5 from the scene.
            const Engine::Vector3 v = hips->Velocity();
            EXPECT_GE(v.y, 0.0f) << "the push never points down";
            EXPECT_NEAR(glm::length(v), 5.0f, 1e-3) << "a unit direction times the force";
        }
        Engine::World::Current()->UnloadSceneAsync(scene);
        Frame();
    }
}

TEST_F(PlayerControllerTest, RevivalReturnsToTheStartAndIsInvulnerableForExactlyItsTime) {
    LoadPlayer(GameMode::HUMAN);
    // The argument selects the allies, and the player is the only one. The count serves below as
    // the sign of whether the player can be targeted.
    ASSERT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 1);
    // Moved away from the start, so that being back at (4, 0, 2) can only come from the revival.
    body->GetTransform().SetPosition({20, 0, 20});
    Frame();
    body->GetBehaviour<DamageHandler>()->TakeDamage(500);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 0) << "dead";
    Engine::GameObject* ragdoll = &player->Ragdoll()->GetGameObject();
    // A Ref tests false once its object is destroyed, whereas the plain pointer could not be
    // checked after that.
    Engine::Ref<Engine::GameObject> ragdollRef(ragdoll);

    player->RevivePlayer();
    // Read before any frame runs: the revival itself places both the controller and the detached
    // body.
    EXPECT_EQ(player->GetTransform().Position(), Engine::Vector3(4, 0, 2));
    EXPECT_EQ(body->GetTransform().Position(), Engine::Vector3(4, 0, 2));
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_FLOAT_EQ(player->Health()->Hp, 100.0f);
    EXPECT_FALSE(player->Health()->IsDeath);
    Frame();
    EXPECT_FALSE(ragdollRef) << "the ragdoll is gone";
    // 3 s at 1/64 s a frame is 192 frames from the revival; one has passed.
    Frame(190);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 0) << "still invulnerable";
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetNearestTarget({0, 0, 0}, true), nullptr);
    // 1 + 190 + 1 = 192 frames, or 192/64 = 3 s. One frame earlier the player was still missing
    // from the targets, so this pins the exact end.
    Frame();
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(true), 1);
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetNearestTarget({0, 0, 0}, true), player->CombatTarget());
}

TEST_F(PlayerControllerTest, WithNoRevivePanelTheBattlePlayerGetsUpByItselfOnceOnly) {
    LoadPlayer(GameMode::HUMAN);
    body->GetBehaviour<DamageHandler>()->TakeDamage(500);
    // 4 s at 1/64 s a frame.
    Frame(255);
    EXPECT_FALSE(body->ActiveSelf()) << "still down";
    // Frame 256 completes the 4 s: 256/64 = 4.
    Frame();
    EXPECT_TRUE(body->ActiveSelf());
    EXPECT_FALSE(player->Health()->IsDeath);

    // Revived by other means first (a panel), the self-revival does not come on top of it.
    body->GetBehaviour<DamageHandler>()->TakeDamage(500);
    // One second into the 4 s wait, so the self-revival is still pending when the other one comes.
    Frame(64);
    player->RevivePlayer();
    // A second revival would set the health to full, which shows only if the health is below full
    // beforehand.
    body->GetBehaviour<DamageHandler>()->TakeDamage(30);
    const float hp = player->Health()->Hp;
    // 64 + 256 = 320 frames since the death, well past frame 256, where the self-revival would
    // have come.
    Frame(256);
    EXPECT_FLOAT_EQ(player->Health()->Hp, hp) << "no second revival refilled the health";
}

TEST_F(PlayerControllerTest, TheDetachedBodyGoesWithTheController) {
    LoadPlayer(GameMode::HUMAN);
    // Since the body is not a child, destroying the controller's object does not take it along by
    // itself; the controller has to see to it.
    ASSERT_NE(body->Parent(), &player->GetGameObject()) << "detached when the map started";
    Engine::Ref<Engine::GameObject> bodyRef(body);
    Engine::Destroy(&player->GetGameObject());
    Frame();
    EXPECT_FALSE(bodyRef) << "no body left walking about without its controller";
}

TEST_F(PlayerControllerTest, TheSwitchKeyTwiceReturnsToTheSameDevice) {
    LoadPlayer(std::nullopt);
    Engine::GameObject* wand = player->Wand();
    Character* arms = player->FirstPersonCharacter();
    ASSERT_FALSE(player->IsWand());
    EXPECT_FALSE(wand->ActiveSelf());
    Tap(Key::F);
    EXPECT_TRUE(player->IsWand());
    EXPECT_TRUE(wand->ActiveSelf());
    // The wand and the arms swap together: while the wand is out the firearm is holstered, and the
    // second press undoes both.
    EXPECT_TRUE(arms->IsHolstered());
    Tap(Key::F);
    EXPECT_FALSE(player->IsWand());
    EXPECT_FALSE(wand->ActiveSelf());
    EXPECT_FALSE(arms->IsHolstered());
}

TEST_F(PlayerControllerTest, WithoutAWandTheSwitchIsNotOffered) {
    LoadPlayer(std::nullopt, R"(, "_isStartWithWand": true)");
    EXPECT_TRUE(player->IsWand()) << "starts holding the wand";
    // The wand goes while it is the device in hand, so the test then has to bring up the firearm
    // itself.
    Engine::Destroy(player->Wand());
    Frame();
    player->ShowWeapon();
    // If the key still switched, this press would go back to the wand that no longer exists.
    Tap(Key::F);
    EXPECT_FALSE(player->IsWand());
    EXPECT_FALSE(player->FirstPersonCharacter()->IsHolstered());
}
