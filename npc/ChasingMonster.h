#pragma once
// What the two chasing monsters share: walking the navigation mesh toward the nearest living ally of the
// player, hitting it in reach, dying on their health's death. `Nextbot` and `Toilet` differ only in their
// look and in what happens at death.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "npc/StateController.h"

class AddExpUI;
class AudioClipSO;
class AudioPlayer3D;
class HealthController;
class PoolEntry;
namespace MyEventSystem {
class EventInfo;
}
namespace Engine::Navigation {
class NavMeshAgent;
}
namespace Engine::Physics {
class Collider;
}

class NextbotAttack : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NextbotAttack, Engine::Behaviour)
public:
    float AttackDistance() const { return _attackDistance; }
    Engine::Event<> AttackEndEvent;

    /// The nearest living ally of the player, or null.
    Engine::Transform* GetNearestTarget();
    /// One hit on the nearest ally at this moment (no range check of its own); the attack then ends.
    void AttackNearestTarget();

private:
    float _attackDamage = 10;
    float _attackDistance = 1.5f;
};

class NextbotMovement : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NextbotMovement, Engine::Behaviour)
public:
    Engine::Navigation::NavMeshAgent* Navigation();
    void Warp(const Engine::Vector3& position);
    void SetTarget(const Engine::Vector3& target);
    void Stop();
    void Disable();
    void SetSpeed(float speed);
    bool IsTargetReached(const Engine::Vector3& target, float maxDistance) const;

private:
    Engine::Ref<Engine::Navigation::NavMeshAgent> _navigation;
};

/// The toilet's attack and movement are the same as the flat monster's.
class ToiletAttack : public NextbotAttack {
    ENGINE_BEHAVIOUR(ToiletAttack, NextbotAttack)
};
class ToiletMovement : public NextbotMovement {
    ENGINE_BEHAVIOUR(ToiletMovement, NextbotMovement)
};

class ChasingMonster : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ChasingMonster, Engine::Behaviour)
public:
    static constexpr float BaseSpeed = 3.5f;

    StateController* States();
    NextbotAttack* Attack();
    NextbotMovement* Movement();
    HealthController* Health();
    ::PoolEntry* GetPoolEntry();
    /// The first collider on the monster or below it: what hits land on.
    Engine::Physics::Collider* MainCollider();

    /// First start: listen to the health's death, go idle, start with 100 health.
    void OnStart() override;
    virtual void Revive() = 0;
    virtual void OnDeath() = 0;
    virtual void DoDeathAnimation() {}
    /// While the wand holds it: no state, the agent stopped and off.
    void StopBehaviour();
    void ResetBehaviour() { SwitchToIdle(); }

    // The monster's own state classes.
    virtual void SwitchToIdle() = 0;
    virtual void SwitchToChasing() = 0;
    virtual void SwitchToAttack() = 0;
    virtual void SwitchToDead() = 0;

protected:
    /// Init steps shared by both: voice, health from the kind, placement and speed, then Revive.
    void InitCommon(const Engine::Vector3& startPosition, const AudioClipSO* sound, int maxHp, float speed);
    /// The first death steps: the voice stops and the main collider turns off.
    void BeginDeath();
    void EnableMainCollider(bool enable);
    void SendDeath();
    /// The experience label over the kill. `outlivesBody`: the body is about to go, so the label leaves it
    /// and goes itself once it has flown.
    void ShowKillLabel(bool outlivesBody);

    Engine::Ref<AudioPlayer3D> _audioPlayer;
    MyEventSystem::EventInfo* _deathEvent = nullptr;
    AudioClipSO* killAudioClip = nullptr;
    Engine::Ref<AddExpUI> nextbotExpUI;

private:
    Engine::Ref<StateController> _states;
    Engine::Ref<NextbotAttack> _attack;
    Engine::Ref<NextbotMovement> _movement;
    Engine::Ref<HealthController> _health;
    Engine::Ref<::PoolEntry> _poolEntry;
    Engine::Ref<Engine::Physics::Collider> _mainCollider;
};

namespace MonsterStates {
// The four states' logic, shared by both monsters' state classes.
void IdleTick(ChasingMonster& monster);
void ChasingTick(ChasingMonster& monster, Engine::Ref<Engine::Transform>& target);
void ChasingEnd(ChasingMonster& monster);
void DeadStart(ChasingMonster& monster);
}  // namespace MonsterStates
