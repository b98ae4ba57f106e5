#pragma once
// The physics world: rigid bodies, colliders, triggers, queries, joints and capsule characters,
// advanced by explicit fixed steps. Everything is addressed by handles. IsAlive asks whether a handle is
// live; any other call with a stale handle asserts (engine/core/Assert.h), one with a null handle logs one
// error line, and both then do nothing (getters return a neutral value). Single-threaded.
//
// Frame use: write poses and forces, Step(dt) once per fixed step, then read that step's events.
// Pose writes are visible to the next query and the next step.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/physics/Layers.h"
#include "engine/physics/Types.h"

namespace Engine::Physics {

class World {
public:
    explicit World(const WorldSettings& settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- Settings ------------------------------------------------------------------------------
    void SetGravity(const Vector3& gravity);
    Vector3 Gravity() const;
    /// What queries do with triggers when their filter says UseDefault.
    void SetQueriesHitTriggers(bool hit);
    bool QueriesHitTriggers() const;

    // --- Layers --------------------------------------------------------------------------------
    const LayerTable& Layers() const;
    bool SetLayerName(int layer, std::string_view name);
    void SetLayerCollision(int a, int b, bool collide);
    void SetLayers(const LayerTable& layers);

    // --- Stepping ------------------------------------------------------------------------------
    /// Advances exactly one step of `dt` seconds and collects its events.
    void Step(float dt);
    uint64_t StepCount() const;

    // --- Events of the last step ----------------------------------------------------------------
    const std::vector<CollisionEvent>& CollisionEnters() const;
    const std::vector<CollisionEvent>& CollisionExits() const;
    const std::vector<TriggerEvent>& TriggerEnters() const;
    const std::vector<TriggerEvent>& TriggerExits() const;

    // --- Bodies --------------------------------------------------------------------------------
    BodyId CreateBody(const BodyDesc& desc);
    /// Destroys the body, its colliders and its joints.
    void DestroyBody(BodyId body);
    bool IsAlive(BodyId body) const;

    BodyType Type(BodyId body) const;
    void SetType(BodyId body, BodyType type);
    /// Switches a set of bodies at once (ragdolls: kinematic while animated, dynamic when limp).
    void SetTypes(std::span<const BodyId> bodies, BodyType type);

    Pose GetPose(BodyId body) const;
    /// Teleports: no velocity results from the jump.
    void SetPose(BodyId body, const Pose& pose);
    /// Kinematic move: the body arrives now and pushes what it meets during the next step with the
    /// velocity of the motion since the last step. Other body types are teleported.
    void MoveKinematic(BodyId body, const Pose& pose);
    /// Pose after the step before the last one (or the last teleport target).
    Pose PreviousPose(BodyId body) const;
    /// Between PreviousPose (alpha 0) and GetPose (alpha 1) when interpolating, else GetPose.
    Pose InterpolatedPose(BodyId body, float alpha) const;
    bool IsInterpolated(BodyId body) const;
    void SetInterpolated(BodyId body, bool interpolate);

    Vector3 LinearVelocity(BodyId body) const;
    void SetLinearVelocity(BodyId body, const Vector3& velocity);
    Vector3 AngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, const Vector3& velocity);
    float Mass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    /// World position of the centre of mass.
    Vector3 CenterOfMass(BodyId body) const;

    void AddForce(BodyId body, const Vector3& force, PushMode mode = PushMode::Force);
    void AddForceAt(BodyId body, const Vector3& force, const Vector3& worldPoint,
                    PushMode mode = PushMode::Force);
    void AddTorque(BodyId body, const Vector3& torque, PushMode mode = PushMode::Force);
    /// Pushes one dynamic body by an explosion (nothing when it is beyond the radius).
    void ApplyExplosion(BodyId body, const Explosion& explosion);
    /// ApplyExplosion on every dynamic body with a collider of `layers` in range, once each.
    void Explode(const Explosion& explosion, LayerMask layers = AllLayers);

    void SetPositionLock(BodyId body, AxisMask axes);
    AxisMask PositionLock(BodyId body) const;
    void SetRotationLock(BodyId body, AxisMask axes);
    AxisMask RotationLock(BodyId body) const;
    void SetDamping(BodyId body, float linear, float angular);
    float LinearDamping(BodyId body) const;
    float AngularDamping(BodyId body) const;
    void SetGravityEnabled(BodyId body, bool enabled);
    bool GravityEnabled(BodyId body) const;
    void SetContinuous(BodyId body, bool continuous);
    bool IsContinuous(BodyId body) const;

    /// Dynamic bodies fall asleep when they come to rest; other types always read as awake.
    bool IsAwake(BodyId body) const;
    void SetAwake(BodyId body, bool awake);
    void EnableSleep(BodyId body, bool allowSleep);

    uint64_t BodyUserValue(BodyId body) const;
    void SetBodyUserValue(BodyId body, uint64_t value);
    std::vector<ColliderId> Colliders(BodyId body) const;

    // --- Colliders -----------------------------------------------------------------------------
    /// Attaches a collider to `body`, or with a null body places a static one in the world at
    /// desc.pose. Mesh colliders must stand alone.
    ColliderId CreateCollider(const ColliderDesc& desc, BodyId body = {});
    void DestroyCollider(ColliderId collider);
    bool IsAlive(ColliderId collider) const;

    BodyId BodyOf(ColliderId collider) const;
    const Shape* GetShape(ColliderId collider) const;
    /// Offset from the body, or the world pose of a collider without a body.
    Pose LocalPose(ColliderId collider) const;
    void SetLocalPose(ColliderId collider, const Pose& pose);
    Pose WorldPose(ColliderId collider) const;
    bool IsEnabled(ColliderId collider) const;
    void SetEnabled(ColliderId collider, bool enabled);
    bool IsTrigger(ColliderId collider) const;
    void SetTrigger(ColliderId collider, bool trigger);
    int Layer(ColliderId collider) const;
    void SetLayer(ColliderId collider, int layer);
    Material GetMaterial(ColliderId collider) const;
    void SetMaterial(ColliderId collider, const Material& material);
    uint64_t ColliderUserValue(ColliderId collider) const;
    void SetColliderUserValue(ColliderId collider, uint64_t value);

    // --- Queries -------------------------------------------------------------------------------
    /// `direction` need not be normalised; an infinite maxDistance reaches the edge of the world.
    std::optional<Hit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance,
                               const QueryFilter& filter = {}) const;
    /// Every collider the ray crosses (first crossing of each), nearest first.
    std::vector<Hit> CastRayAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                const QueryFilter& filter = {}) const;
    /// Sweeps a sphere; colliders it already overlaps at `origin` are not reported.
    std::optional<Hit> CastSphere(const Vector3& origin, float radius, const Vector3& direction,
                                  float maxDistance, const QueryFilter& filter = {}) const;
    std::vector<Hit> CastSphereAll(const Vector3& origin, float radius, const Vector3& direction,
                                   float maxDistance, const QueryFilter& filter = {}) const;
    /// Colliders touching or inside the sphere (no point or normal), in no particular order.
    std::vector<Party> OverlapSphere(const Vector3& centre, float radius,
                                     const QueryFilter& filter = {}) const;

    // --- Joints --------------------------------------------------------------------------------
    JointId CreateHinge(const HingeDesc& desc);
    JointId CreateConeTwist(const ConeTwistDesc& desc);
    JointId CreateFixed(const FixedJointDesc& desc);
    void DestroyJoint(JointId joint);
    bool IsAlive(JointId joint) const;
    void SetJointEnabled(JointId joint, bool enabled);
    bool IsJointEnabled(JointId joint) const;

    // --- Characters ----------------------------------------------------------------------------
    /// A kinematic body with one capsule collider, moved only through MoveCharacter / Teleport.
    CharacterId CreateCharacter(const CharacterDesc& desc);
    void DestroyCharacter(CharacterId character);
    bool IsAlive(CharacterId character) const;

    /// Collide-and-slide by `displacement` (the caller adds gravity); climbs ledges up to the step
    /// height, treats ground steeper than the maximum slope as wall. Does nothing while disabled.
    MoveResult MoveCharacter(CharacterId character, const Vector3& displacement);
    void TeleportCharacter(CharacterId character, const Vector3& position);
    Vector3 CharacterPosition(CharacterId character) const;
    bool IsGrounded(CharacterId character) const;
    /// A disabled character is out of the world: no queries, contacts or triggers see it.
    void SetCharacterEnabled(CharacterId character, bool enabled);
    bool IsCharacterEnabled(CharacterId character) const;
    void SetStepHeight(CharacterId character, float stepHeight);
    void SetMaxSlope(CharacterId character, float degrees);
    BodyId CharacterBody(CharacterId character) const;
    ColliderId CharacterCollider(CharacterId character) const;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace Engine::Physics
