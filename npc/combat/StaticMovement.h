#pragma once
// The movement of an NPC that stays where it was put: it never gets anywhere, so a target is never reached.
#include "npc/combat/Movement.h"

class StaticMovement : public MyNpc::Movement {
    ENGINE_BEHAVIOUR(StaticMovement, MyNpc::Movement)
public:
    void Warp(const Engine::Vector3&) override {}
    void SetTarget(const Engine::Vector3&) override {}
    void RotateTo(const Engine::Vector3&) override {}
    void Stop() override {}
    void Disable() override {}
    void SetSpeed(float) override {}
    void SetStopDistance(float) override {}
    bool IsTargetReached(const Engine::Vector3&, float) override { return false; }
    Engine::Vector3 GetRandomPoint(float) override { return GetTransform().Position(); }
    bool CanReachCurrentTarget() override { return true; }
};
