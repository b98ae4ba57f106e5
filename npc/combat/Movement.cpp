/*
 * Registers the movement kinds and implements the one that drives a navigation mesh agent. Calls
 * that need the agent fetch it through one cached lookup and do nothing, or report failure, when
 * there is none. Stopping and disabling last only until the next SetTarget, which undoes both.
 * Turning and distance checks bypass the agent and work on the object's transform.
 */
#include "npc/combat/Movement.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/navigation/behaviours/NavMeshAgent.h"
#include "frame/MyUtility.h"
#include "npc/combat/NavigationMovement.h"
#include "npc/combat/StaticMovement.h"

#include <cmath>
#include <random>

ENGINE_REGISTER(MyNpc::Movement) {}
ENGINE_REGISTER(MyNpc::NavigationMovement) {
    t.Field("_navigation", &MyNpc::NavigationMovement::_navigation);
}
ENGINE_REGISTER(StaticMovement) {}

namespace MyNpc {

namespace {
constexpr float MinDirectionLength = 0.00001f;
constexpr Engine::Navigation::AreaMask WalkableAreaMask = 1;
}  // namespace

// Looked up on first use and then kept; while nothing is found, each call tries again.
Engine::Navigation::NavMeshAgent* NavigationMovement::Navigation() {
    if (!_navigation) _navigation = GetBehaviour<Engine::Navigation::NavMeshAgent>();
    return _navigation.Get();
}

void NavigationMovement::Warp(const Engine::Vector3& position) {
    if (auto* agent = Navigation()) agent->Warp(position);
}

void NavigationMovement::SetTarget(const Engine::Vector3& target) {
    if (auto* agent = Navigation()) {
        // Disable and Stop may have left the agent off or halted, so both are undone before it
        // gets the destination.
        agent->SetEnabled(true);
        agent->SetStopped(false);
        agent->SetDestination(target);
    }
}

void NavigationMovement::RotateTo(const Engine::Vector3& target) {
    const Engine::Vector3 toTarget = target - GetTransform().Position();
    const float length = glm::length(toTarget);
    // A target at the NPC's own position has no direction; the zero vector avoids dividing by
    // zero.
    Engine::Vector3 direction = length > MinDirectionLength ? toTarget / length : Engine::Vector3(0.0f);
    direction.y = 0;
    GetTransform().SetRotation(Engine::Math::LookRotation(direction));
}

void NavigationMovement::Stop() {
    if (auto* agent = Navigation(); agent && agent->Enabled()) agent->SetStopped(true);
}

void NavigationMovement::Disable() {
    if (auto* agent = Navigation()) agent->SetEnabled(false);
}

void NavigationMovement::SetSpeed(float speed) {
    if (auto* agent = Navigation()) agent->SetSpeed(speed);
}

void NavigationMovement::SetStopDistance(float distance) {
    if (auto* agent = Navigation()) agent->SetStoppingDistance(distance);
}

// Height counts: a target 1 away and 2 above is about 2.24 off, so it is not reached at 1.5.
bool NavigationMovement::IsTargetReached(const Engine::Vector3& target, float maxDistance) {
    return glm::distance(GetTransform().Position(), target) <= maxDistance;
}

Engine::Vector3 NavigationMovement::GetRandomPoint(float radius) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::mt19937& random = StaticFunctions::Random();
    // The square root spreads the points evenly over the disc instead of crowding the centre.
    const float distance = radius * std::sqrt(unit(random));
    // With radius 10, a first draw of 0.25 gives distance 5: a quarter of the points fall in the
    // inner half, which holds a quarter of the area.
    const float angle = unit(random) * 2.0f * glm::pi<float>();
    const Engine::Vector3 own = GetTransform().Position();
    const Engine::Vector3 point = own + Engine::Vector3(std::cos(angle), 0, std::sin(angle)) * distance;
    if (auto onMesh = Engine::Navigation::NavMeshAgent::SamplePosition(point, radius, WalkableAreaMask))
        return onMesh->position;
    // Nothing was found on the mesh, so callers cannot assume that the point is walkable.
    return point;
}

// A path with any status other than Invalid counts as reachable; no agent or no path gives false.
bool NavigationMovement::CanReachCurrentTarget() {
    auto* agent = Navigation();
    return agent && agent->HasPath() && agent->Status() != Engine::Navigation::PathStatus::Invalid;
}

}  // namespace MyNpc
