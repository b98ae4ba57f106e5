#pragma once
// The flat-image chasing monster: walks the navigation mesh toward the nearest living ally of the player,
// hits it when close enough, tilts over when it dies and returns to its pool.
#include "engine/core/Behaviour.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "npc/StateController.h"

class AudioClipSO;
class AudioPlayer3D;
class HealthController;
class PoolEntry;
namespace MyEventSystem {
class EventInfo;
}
namespace Engine::Render {
class SpriteRenderer;
class TextureAsset;
}  // namespace Engine::Render
namespace Engine::Navigation {
class NavMeshAgent;
}

class NextbotInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(NextbotInfo, Engine::DataAsset)
public:
    const Engine::Render::TextureAsset* Image() const { return _image; }
    const AudioClipSO* Sound() const { return _sound; }
    int MaxHp() const { return _maxHp; }

private:
    Engine::Render::TextureAsset* _image = nullptr;
    AudioClipSO* _sound = nullptr;
    int _maxHp = 100;
};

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

class Nextbot : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Nextbot, Engine::Behaviour)
public:
    static constexpr float BaseSpeed = 3.5f;

    StateController* States();
    NextbotAttack* Attack();
    NextbotMovement* Movement();
    HealthController* Health();
    ::PoolEntry* GetPoolEntry();

    void OnStart() override;
    void Init(const Engine::Vector3& startPosition, const NextbotInfo* info, float speed);
    void Revive();
    void OnDeath();
    void DoDeathAnimation();
    /// While the wand holds it: no state, the agent stopped and off.
    void StopBehaviour();
    void ResetBehaviour();

private:
    Engine::Ref<Engine::Render::SpriteRenderer> _spriteRenderer;
    Engine::Ref<AudioPlayer3D> _audioPlayer;
    MyEventSystem::EventInfo* _deathEvent = nullptr;
    AudioClipSO* killAudioClip = nullptr;

    Engine::Ref<StateController> _states;
    Engine::Ref<NextbotAttack> _attack;
    Engine::Ref<NextbotMovement> _movement;
    Engine::Ref<HealthController> _health;
    Engine::Ref<::PoolEntry> _poolEntry;
};

class NextbotState : public StateBase {
    ENGINE_BEHAVIOUR(NextbotState, StateBase)
public:
    Nextbot* Main();

private:
    Engine::Ref<Nextbot> _main;
};

class IdleNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(IdleNextbotState, NextbotState)
public:
    void OnFrame() override;
};

class ChasingNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(ChasingNextbotState, NextbotState)
public:
    void OnFrame() override;
    void OnEnd() override;

private:
    Engine::Ref<Engine::Transform> _target;
};

class AttackNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(AttackNextbotState, NextbotState)
public:
    void OnStart(StateController* controller) override;

private:
    void OnAttackEnd();
};

class DeadNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(DeadNextbotState, NextbotState)
public:
    void OnStart(StateController* controller) override;
};
