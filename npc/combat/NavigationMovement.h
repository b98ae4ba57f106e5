#pragma once
// Movement on the navigation mesh through the agent on the same object.
#include "npc/combat/Movement.h"

namespace Engine::Navigation {
class NavMeshAgent;
}

namespace MyNpc {

class NavigationMovement : public Movement {
    ENGINE_BEHAVIOUR(NavigationMovement, Movement)
public:
    Engine::Navigation::NavMeshAgent* Navigation();

    void Warp(const Engine::Vector3& position) override;
    /// Switches the agent on and walks it there.
    void SetTarget(const Engine::Vector3& target) override;
    void RotateTo(const Engine::Vector3& target) override;
    /// Halts an enabled agent; a disabled one is left as it is.
    void Stop() override;
    void Disable() override;
    void SetSpeed(float speed) override;
    void SetStopDistance(float distance) override;
    /// Straight-line distance at most `maxDistance`.
    bool IsTargetReached(const Engine::Vector3& target, float maxDistance) override;
    /// A random point of the circle around the NPC, moved onto the walkable mesh when it lies near one.
    Engine::Vector3 GetRandomPoint(float radius) override;
    bool CanReachCurrentTarget() override;

private:
    Engine::Ref<Engine::Navigation::NavMeshAgent> _navigation;
};

}  // namespace MyNpc
