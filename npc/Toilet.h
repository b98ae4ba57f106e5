/*
 * Declares the data that describes a kind of toilet, the monster set up from it and the states it
 * moves through. The Toilet's switch overrides choose the state, and the state reaches back to the
 * Toilet through Main(). What a state stores, such as the chase target, is lost when that state
 * ends.
 */
#pragma once
// The toilet monster: a 3D body with several heads; at death it bursts into debris and an explosion and is
// gone (it never returns to its pool).
#include "engine/core/DataAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "npc/ChasingMonster.h"

#include <vector>

class ToiletInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(ToiletInfo, Engine::DataAsset)
public:
    int VisualIndex() const { return _visualIndex; }
    const AudioClipSO* Sound() const { return _sound; }
    int MaxHp() const { return _maxHp; }

private:
    // Zero-based index into Toilet::heads; one outside the list is logged by Init and shows no
    // head.
    int _visualIndex = 0;
    AudioClipSO* _sound = nullptr;
    int _maxHp = 100;
};

class Toilet : public ChasingMonster {
    ENGINE_BEHAVIOUR(Toilet, ChasingMonster)
public:
    // Entries may be empty: Init passes over them when hiding, and logs an error if the chosen one
    // is empty.
    std::vector<Engine::Ref<Engine::GameObject>> heads;
    // This and toiletCrashed are optional; OnDeath leaves out whichever is null.
    Engine::Template* explosionFX = nullptr;
    Engine::Template* toiletCrashed = nullptr;

    void Init(const Engine::Vector3& startPosition, const ToiletInfo* info, float speed);
    void Revive() override;
    void OnDeath() override;

    void SwitchToIdle() override;
    void SwitchToChasing() override;
    void SwitchToAttack() override;
    void SwitchToDead() override;
};

class ToiletState : public StateBase {
    ENGINE_BEHAVIOUR(ToiletState, StateBase)
public:
    // Null when the state's object has no Toilet, so callers test it.
    Toilet* Main();

private:
    Engine::Ref<Toilet> _main;
};

class IdleToiletState : public ToiletState {
    ENGINE_BEHAVIOUR(IdleToiletState, ToiletState)
public:
    void OnFrame() override;
};

class ChasingToiletState : public ToiletState {
    ENGINE_BEHAVIOUR(ChasingToiletState, ToiletState)
public:
    void OnFrame() override;
    void OnEnd() override;

private:
    Engine::Ref<Engine::Transform> _target;
};

class AttackToiletState : public ToiletState {
    ENGINE_BEHAVIOUR(AttackToiletState, ToiletState)
public:
    void OnStart(StateController* controller) override;

private:
    void OnAttackEnd();
};

class DeadToiletState : public ToiletState {
    ENGINE_BEHAVIOUR(DeadToiletState, ToiletState)
public:
    void OnStart(StateController* controller) override;
};
