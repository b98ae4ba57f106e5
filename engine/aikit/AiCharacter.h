#pragma once
// The body of an armed AI character: walks on its NavMeshAgent, feeds its animator from the agent's
// velocity and from what its brain does (aiming, shots, hits, death), and turns toward what it aims at.
// When its KitHealth dies it falls (the animator's death), leaves the navigation mesh, switches its
// colliders off and, with a removal delay, leaves the scene. With a body limit, at most that many fallen
// bodies (of every character that has a limit) lie at once: a new death removes the oldest beyond it, so a
// crowd that keeps dying cannot pile up bodies faster than the removal delay clears them.
//
// Animator parameters (names authored): "Speed" (float, metres per second), "Aim" (bool), "Shoot",
// "Hit" and "Death" (triggers). Without an animator the character still walks, turns and dies.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>

namespace Engine::Animation {
class Animator;
}
namespace Engine::Navigation {
class NavMeshAgent;
}

namespace Engine::AiKit {

class KitHealth;

class AiCharacter : public Behaviour {
    ENGINE_BEHAVIOUR(AiCharacter, Behaviour)
public:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    /// Walks (at `speed` metres per second) to the mesh point nearest `point`.
    void MoveTo(const Vector3& point, float speed);
    /// Brakes to a halt where it is.
    void StopMoving();
    /// Keeps turning toward `point` (and raises the gun) until ClearAim.
    void AimAt(const Vector3& point);
    void ClearAim();
    bool IsAiming() const { return _aiming; }
    /// The point lies within `toleranceDegrees` of where the character faces (flat angle).
    bool IsFacing(const Vector3& point, float toleranceDegrees) const;
    /// One shot's recoil on the animator.
    void Shoot();
    /// A flinch on the animator.
    void Hit();
    /// Falls for good; also runs by itself when the KitHealth dies. Runs once.
    void Die();
    bool IsDead() const { return _dead; }
    /// Fallen bodies with a limit still in the scene.
    static int LyingBodies();

    Navigation::NavMeshAgent* Agent();
    Animation::Animator* GetAnimator();

private:
    void TurnToward(const Vector3& point, float dt);

    Ref<Animation::Animator> _animator;  // authored; empty: the first one on this object or below
    float _turnSpeed = 540;              // degrees per second while aiming
    float _speedDampTime = 0.1f;
    std::string _speedParameter = "Speed";
    std::string _aimParameter = "Aim";
    std::string _shootTrigger = "Shoot";
    std::string _hitTrigger = "Hit";
    std::string _deathTrigger = "Death";
    float _removeDelay = -1;  // seconds after death; negative: the body stays
    int _bodyLimit = -1;      // fallen bodies that may lie at once; negative: no limit

    Ref<Navigation::NavMeshAgent> _agent;
    Ref<KitHealth> _health;
    std::uint32_t _speedHash = 0, _aimHash = 0, _shootHash = 0, _hitHash = 0, _deathHash = 0;
    bool _aiming = false;
    Vector3 _aimPoint{0};
    bool _dead = false;
    bool _reportedNoAgent = false;
};

}  // namespace Engine::AiKit
