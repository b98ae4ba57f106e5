#pragma once
// The world's physics: owns the Bullet-backed Physics::World and keeps it in step with the scene.
//
// Each fixed step (the frame loop's PhysicsStep hook):
//   1. colliders and bodies enabled, disabled or re-parented since the last step are attached where they
//      belong now; joints whose bodies came back are rebuilt
//   2. transform changes are pushed in: kinematic bodies follow their transform with a kinematic move (they
//      push what they meet), dynamic bodies moved by hand are teleported, static colliders are placed anew
//   3. one simulation step
//   4. dynamic bodies' poses are written back to their transforms (blended between the last two steps for
//      interpolated bodies, which are also re-blended in frames without a step)
//   5. the step's collision and trigger entries are delivered to the behaviours of both parties' objects
//
// Queries see the natives' state; transform writes made since the last step are pushed in before the first
// query of each frame, or at once through SyncTransforms().
//
//   Engine::Physics::PhysicsWorld::Install(world);            // optional: created on first use otherwise
//   Engine::Physics::PhysicsWorld::Get()->Native().SetGravity({0, -20, 0});
#include "engine/core/World.h"
#include "engine/physics/World.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace Engine::Physics {

class Collider;
class Rigidbody;
class Joint;
class PhysicsSettings;
struct RaycastHit;

class PhysicsWorld final : public WorldSystem {
public:
    /// Settings from the given asset, else from the assets folder's "physics.json" if there is one, applied
    /// on first use (so the project's layer names may be loaded after the system is installed).
    explicit PhysicsWorld(Engine::World& world, const PhysicsSettings* settings = nullptr);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Gives `world` its physics (or returns the one it has).
    static PhysicsWorld& Install(Engine::World& world, const PhysicsSettings* settings = nullptr);
    /// The current world's physics; null when none was installed yet.
    static PhysicsWorld* Find();
    /// The current world's physics, installed the first time it is needed. Null only without a world.
    static PhysicsWorld* Get();

    /// The simulation itself, for what the behaviours do not cover. Bodies and colliders made here directly
    /// are never reported to behaviours.
    Physics::World& Native() {
        EnsureConfigured();
        return _native;
    }
    const Physics::World& Native() const { return _native; }

    /// Gravity, query defaults, layer names (from Engine::Layers) and the layer collision matrix.
    void ApplySettings(const PhysicsSettings& settings);
    /// Re-reads the layer names after the project's layer table changed; keeps the collision matrix.
    void RefreshLayerNames();

    /// Pushes pending attachments and every transform change into the simulation now.
    void SyncTransforms();

    // --- Queries (see Queries.h for the game-facing free functions)
    // ------------------------------------------
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      LayerMask layers, TriggerHandling triggers);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       LayerMask layers, TriggerHandling triggers);
    std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                         float maxDistance, LayerMask layers, TriggerHandling triggers);
    std::vector<Ref<Collider>> OverlapSphere(const Vector3& centre, float radius, LayerMask layers,
                                             TriggerHandling triggers);

    /// The collider behaviour behind a native collider's user value (null when it is not one of ours or no
    /// longer enabled).
    Collider* FindCollider(uint64_t userValue) const;
    Rigidbody* FindRigidbody(uint64_t userValue) const;

    // Frame loop.
    void BeforeStart() override;
    void PhysicsStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    friend class CharacterController;

    template <class T>
    static void AddLive(std::vector<T*>& list, T& item);
    template <class T>
    static void RemoveLive(std::vector<T*>& list, T& item);
    uint64_t NewKey() { return _nextKey++; }
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddRigidbody(Rigidbody& b);
    void RemoveRigidbody(Rigidbody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    /// The collider needs (re)attaching at the next flush.
    void Queue(Collider& c);
    void JointsChanged() { _jointsDirty = true; }
    /// Attaches queued colliders and rebuilds broken joints.
    void Flush();

    void EnsureConfigured();
    void PrepareQuery();
    void PushTransforms();
    void PullPoses();
    void ApplyInterpolation();
    void DeliverContacts();
    static Vector3 ApproachVelocity(const Collider& self, const Collider& other,
                                    const std::vector<ContactPoint>& contacts);
    std::optional<RaycastHit> MakeHit(const Hit& hit) const;

    Engine::World& _world;
    Physics::World _native;
    const PhysicsSettings* _settings = nullptr;
    bool _configured = false;
    uint64_t _nextKey = 1;

    std::vector<Collider*> _colliders;  // enabled collider behaviours
    std::vector<Rigidbody*> _bodies;    // enabled rigid bodies
    std::vector<Joint*> _joints;        // enabled joints
    std::unordered_map<uint64_t, Collider*> _colliderKeys;
    std::unordered_map<uint64_t, Rigidbody*> _bodyKeys;
    std::vector<Ref<Collider>> _queue;
    bool _jointsDirty = false;
    bool _flushing = false;

    double _accumulator = 0;  // mirrors the frame loop's, to know how far between two steps a frame is
    int _stepsThisFrame = 0;
    long long _syncedFrame = -1;
};

}  // namespace Engine::Physics
