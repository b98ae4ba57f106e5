#pragma once
// A floor with a navigation mesh, physics and tweens, and combat NPCs written as scene objects: the family
// behaviour, its attack and movement, and a view that records what the states asked of it.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/testing/CallRecorder.h"
#include "engine/tween/Tween.h"
#include "npc/StateController.h"
#include "npc/views/FighterView.h"

#include <string>

// g++ 12 reports the members an NpcSpec designated initializer leaves to their defaults (a false positive for
// designated initializers); the tests that include this name only what differs from the default NPC.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace GameTest {

/// Records the view calls of one NPC ("idle", "move", "combatIdle", "attack", "die"). A FighterView, so the
/// fighter family accepts it too.
class RecordingView : public MyNpc::FighterView {
    ENGINE_BEHAVIOUR(RecordingView, MyNpc::FighterView)
public:
    void Idle() override { calls.Record("idle"); }
    void Move() override { calls.Record("move"); }
    void CombatIdle() override { calls.Record("combatIdle"); }
    void Attack() override { calls.Record("attack"); }
    void Die() override { calls.Record("die"); }
    std::string Last() const { return calls.Calls().empty() ? "" : calls.Calls().back(); }

    Engine::Testing::CallRecorder calls;
};

struct NpcSpec {
    std::string name = "Npc";
    std::string family = "MyNpc::CombatBehaviour";       // or FighterBehaviour, MyNpc::PassiveTurretBehaviour
    std::string attack = "MyNpc::Attack";                // or MyNpc::ShooterAttack (with a gun child)
    std::string movement = "MyNpc::NavigationMovement";  // or StaticMovement, or "" for none
    std::string info = "npc/brawler.asset.json";
    std::string position = "[0, 0, 0]";
    bool ally = false;
    std::string extra;  // more behaviours, JSON objects each followed by a comma
};

class CombatFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Engine::Tween::Install(*_world);
        Engine::Physics::PhysicsWorld::Install(*_world);
        Engine::Navigation::NavigationWorld::Install(*_world, {.cacheFolder = _data.Path() / "nav"});
        WriteInfo("brawler", 100, 5, 10, 2, 1.5f);
        _assets.Write("combat/bullet.template.json", R"({"root": {"name": "Bullet", "behaviours": [
            {"type": "Engine::Physics::Rigidbody", "mass": 0.01, "useGravity": false, "continuous": true},
            {"type": "Engine::Physics::SphereCollider", "radius": 0.05},
            {"type": "MyProjectile"}]}})");
        _assets.Write("combat/bullet.asset.json", R"({"type": "ProjectileInfo", "_damage": 7,
            "_projectileTemplate": "combat/bullet.template.json"})");
        WriteGun("rifle", 3, 0.1f, 0.5f);
    }
    void WriteInfo(const std::string& name, float hp, float speed, float damage, float attackSpeed,
                   float distance) {
        _assets.Write("npc/" + name + ".asset.json",
                      R"({"type": "MyNpc::CombatNpcInfo", "_maxHp": )" + std::to_string(hp) +
                          R"(, "_moveSpeed": )" + std::to_string(speed) + R"(, "_damage": )" +
                          std::to_string(damage) + R"(, "_attackSpeed": )" + std::to_string(attackSpeed) +
                          R"(, "_attackDistance": )" + std::to_string(distance) + "}");
    }
    void WriteGun(const std::string& name, int shots, float fireDelay, float attackDelay) {
        _assets.Write("combat/" + name + ".asset.json",
                      R"({"type": "MyWeaponInfo", "_projectileInfo": "combat/bullet.asset.json", "_spread": 0,
                          "_attackShotsCount": )" +
                          std::to_string(shots) + R"(, "_fireDelay": )" + std::to_string(fireDelay) +
                          R"(, "_attackDelay": )" + std::to_string(attackDelay) + "}");
    }

    /// One NPC object (JSON) with its own combat target, health, collider and recording view.
    static std::string Npc(const NpcSpec& s) {
        const bool turret = s.family == "MyNpc::PassiveTurretBehaviour";
        const bool shooter = s.attack == "MyNpc::ShooterAttack";
        std::string o = R"({"id": ")" + s.name + R"(", "name": ")" + s.name + R"(", "position": )" +
                        s.position +
                        R"(, "behaviours": [
            {"type": "StateController"}, {"type": ")" +
                        s.family + "\"" + (turret ? R"(, "_info": ")" + s.info + "\"" : "") + "},";
        if (!turret) o += R"({"type": "MyNpc::CombatBehaviourInitiation", "_info": ")" + s.info + R"("},)";
        o += R"({"type": ")" + s.attack + R"(", "_isAlly": )" + (s.ally ? "true" : "false") +
             (shooter ? R"(, "_weapon": ")" + s.name + R"(Gun", "_eyesTransform": ")" + s.name + R"(Gun")"
                      : "") +
             "},";
        if (!s.movement.empty()) o += R"({"type": ")" + s.movement + R"("},)";
        if (s.movement == "MyNpc::NavigationMovement")
            o +=
                R"({"type": "Engine::Navigation::NavMeshAgent", "speed": 5, "radius": 0.4, "acceleration": 40},)";
        o += s.extra;
        o += R"({"type": "GameTest::RecordingView"},
            {"type": "HealthController"}, {"type": "DamageHandler"},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "MyCombat::CombatTarget", "_isAlly": )" +
             std::string(s.ally ? "true" : "false") + "}]";
        if (shooter)
            o += R"(, "children": [{"id": ")" + s.name + R"(Gun", "name": "Gun", "position": [0, 1.4, 0.5],
                "behaviours": [{"type": "MyWeapon::Weapon", "_weaponInfo": "combat/rifle.asset.json"}]}])";
        return o + "}";
    }
    /// A dummy of the other side with plenty of health, that does nothing.
    static std::string Dummy(const std::string& name, const std::string& position, bool ally = true,
                             float hp = 100000) {
        return R"({"name": ")" + name + R"(", "position": )" + position + R"(, "behaviours": [
            {"type": "HealthController", "_initSelf": true, "_startHp": )" +
               std::to_string(static_cast<int>(hp)) + R"(}, {"type": "DamageHandler"},
            {"type": "Engine::Physics::CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "MyCombat::CombatTarget", "_isAlly": )" +
               (ally ? "true" : "false") + "}]}";
    }
    /// The floor and its navigation mesh, then `objects`.
    Engine::Scene* Arena(const std::string& objects) {
        // Every enemy counts at any distance: the NPCs of the last arena must not join in.
        if (_scene) {
            _world->UnloadSceneAsync(_scene);
            _world->Frame();
        }
        _scene = LoadScene("Arena" + std::to_string(++_arenas), R"({"objects": [
          {"name": "Navigation", "behaviours": [{"type": "Engine::Navigation::NavMeshSurface"}]},
          {"name": "Floor", "position": [0, -0.1, 0], "behaviours": [
            {"type": "Engine::Navigation::NavBoxShape", "size": [60, 0.2, 60]},
            {"type": "Engine::Physics::BoxCollider", "size": [60, 0.2, 60]}]},)" +
                                                                    objects + "]}");
        return _scene;
    }
    Engine::GameObject* Find(const std::string& path) const { return _scene->Find(path); }
    template <class T>
    T* Get(const std::string& path) const {
        Engine::GameObject* o = _scene->Find(path);
        return o ? o->GetBehaviour<T>() : nullptr;
    }
    template <class State>
    bool In(const std::string& npc) const {
        StateController* s = Get<StateController>(npc);
        return s && dynamic_cast<State*>(s->State()) != nullptr;
    }
    RecordingView* ViewOf(const std::string& npc) const { return Get<RecordingView>(npc); }

    Engine::Scene* _scene = nullptr;
    int _arenas = 0;
};

}  // namespace GameTest
