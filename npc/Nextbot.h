/*
 * Declares a monster that lives in a pool and the state behaviours that run it. Init starts each
 * life, and the SwitchTo overrides map the shared logic's requests to the state classes below.
 * Each state finds its monster through NextbotState::Main.
 */
#pragma once
// The flat-image chasing monster: tilts over when it dies and returns to its pool.
#include "frame/NextbotInfo.h"
#include "npc/ChasingMonster.h"

namespace Engine::Render {
class SpriteRenderer;
class TextureAsset;
}  // namespace Engine::Render

class Nextbot : public ChasingMonster {
    ENGINE_BEHAVIOUR(Nextbot, ChasingMonster)
public:
    void Init(const Engine::Vector3& startPosition, const NextbotInfo* info, float speed);
    void Revive() override;
    void OnDeath() override;
    void DoDeathAnimation() override;

    void SwitchToIdle() override;
    void SwitchToChasing() override;
    void SwitchToAttack() override;
    void SwitchToDead() override;

private:
    // Optional: without it no texture is set and death tilts the monster's own transform.
    Engine::Ref<Engine::Render::SpriteRenderer> _spriteRenderer;
};

class NextbotState : public StateBase {
    ENGINE_BEHAVIOUR(NextbotState, StateBase)
public:
    Nextbot* Main();

private:
    // Filled by Main on first use, so it may be empty until then.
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
    // Set by ChasingTick to the nearest target whenever it finds one.
    Engine::Ref<Engine::Transform> _target;
};

class AttackNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(AttackNextbotState, NextbotState)
public:
    void OnStart(StateController* controller) override;

private:
    // Subscribed only for the length of one attack.
    void OnAttackEnd();
};

class DeadNextbotState : public NextbotState {
    ENGINE_BEHAVIOUR(DeadNextbotState, NextbotState)
public:
    void OnStart(StateController* controller) override;
};
