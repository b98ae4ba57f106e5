#pragma once
// Internal state of the physics world. Every Bullet collision object carries an ObjectOwner in its
// user pointer and every collider shape points back to its ColliderRecord, so contacts and query
// hits lead back to our records.
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/physics/World.h"
#include "engine/physics/src/Bullet.h"

namespace Engine::Physics {

struct BodyRecord;
struct ColliderRecord;
struct CharacterRecord;
struct JointRecord;

/// Marks shapes and objects as ours (Bullet user index).
inline constexpr int OwnedTag = 0x50687973;

/// What a Bullet collision object stands for.
struct ObjectOwner {
    BodyRecord* body = nullptr;          // owning body (null for a collider without one)
    ColliderRecord* collider = nullptr;  // set when the object carries exactly this collider
    bool trigger = false;
    LayerMask layers = 0;  // layers of the colliders the object carries
};

struct ColliderRecord {
    World::Impl* world = nullptr;
    ColliderId id;
    Shape shape;
    Pose local;  // offset from the body, or world pose without a body
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    Material material;
    uint64_t userValue = 0;

    BodyRecord* body = nullptr;
    std::unique_ptr<btCollisionShape> native;
    /// Own collision object: colliders without a body and triggers on a body. Solid colliders on a
    /// body are part of the body's shape instead.
    std::unique_ptr<btCollisionObject> object;
    bool objectInWorld = false;
    ObjectOwner owner;
};

struct BodyRecord {
    BodyId id;
    BodyType type = BodyType::Dynamic;
    float mass = 1.0f;
    bool gravity = true;
    bool continuous = false;
    bool allowSleep = true;
    bool inWorld = false;
    bool enabled = true;     // false only for a disabled character
    bool aabbStale = false;  // moved since its bounds were last written to the broadphase
    bool interpolate = false;
    AxisMask lockPosition = Axis::None;
    AxisMask lockRotation = Axis::None;
    uint64_t userValue = 0;

    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    /// The rigid body's frame (centre of mass, principal axes) relative to the body origin.
    btTransform comFrame = btTransform::getIdentity();
    btVector3 unitInertia{0.1f, 0.1f, 0.1f};  // inertia for a mass of 1

    std::vector<ColliderRecord*> colliders;  // all attached, in creation order
    std::vector<ColliderRecord*> children;   // enabled solid colliders, in shape child order
    std::vector<JointRecord*> joints;
    CharacterRecord* character = nullptr;

    Pose previous;
    Pose lastStepEnd;
    ObjectOwner owner;
};

enum class JointKind : uint8_t { Hinge, ConeTwist, Fixed };

struct JointRecord {
    JointId id;
    JointKind kind = JointKind::Hinge;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;  // null: the world
    btTransform frameA;       // joint frame relative to a's origin
    btTransform frameB;       // relative to b's origin, or in world space
    bool collideConnected = false;
    std::unique_ptr<btTypedConstraint> constraint;
};

struct CharacterRecord {
    CharacterId id;
    BodyRecord* body = nullptr;
    ColliderRecord* collider = nullptr;
    float radius = 0.4f;
    float height = 1.8f;
    float stepHeight = 0.3f;
    float maxSlope = 45.0f;
    float skin = 0.02f;
    bool grounded = false;
    /// The capsule grown by the skin, used for every sweep.
    std::unique_ptr<btCapsuleShape> sweepShape;
};

/// Rejects pairs that can never matter before Bullet spends time on them.
struct PairFilter : btOverlapFilterCallback {
    const World::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

struct PairState {
    ColliderId a;
    ColliderId b;
};

struct World::Impl {
    explicit Impl(const WorldSettings& settings);
    ~Impl();

    WorldSettings settings;
    LayerTable layers;
    uint64_t stepCount = 0;
    /// Bounds of every dynamic body asleep after the last step (or put to sleep since): only a kinematic
    /// move that reaches into them looks for sleepers to wake. Bullet itself wakes what a moving body
    /// touches.
    bool hasSleepers = false;
    btVector3 sleepersMin{0, 0, 0}, sleepersMax{0, 0, 0};
    /// Bodies whose aabbStale is set.
    mutable std::vector<BodyRecord*> staleAabbs;

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter pairFilter;

    // Records keep their address while they live: Bullet objects and other records point at them.
    HandlePool<BodyId, BodyRecord> bodies;
    HandlePool<ColliderId, ColliderRecord> colliders;
    HandlePool<JointId, JointRecord> joints;
    HandlePool<CharacterId, CharacterRecord> characters;

    std::vector<CollisionEvent> collisionEnters, collisionExits;
    std::vector<TriggerEvent> triggerEnters, triggerExits;
    /// Pairs touching after the last step, keyed by both colliders' slots.
    std::unordered_map<uint64_t, PairState> touchingCollisions, touchingTriggers;
    std::unordered_map<uint64_t, PairState> scratchCollisions, scratchTriggers;
    struct PendingContacts {
        bool touching = false;
        std::vector<ContactPoint> contacts;  // normals from b toward a
        btVector3 impulse{0, 0, 0};          // on a
    };
    std::unordered_map<uint64_t, PendingContacts> pendingContacts;
    /// Impulse on `a` of pairs the solver is stopping before they touch.
    std::unordered_map<uint64_t, btVector3> approaches, scratchApproaches;

    // --- lookup (a stale handle asserts, a null one logs a line; both name `op` and give nullptr) ---
    BodyRecord* GetBody(BodyId id, std::string_view op) const;
    ColliderRecord* GetCollider(ColliderId id, std::string_view op) const;
    JointRecord* GetJoint(JointId id, std::string_view op) const;
    CharacterRecord* GetCharacter(CharacterId id, std::string_view op) const;

    // --- bodies ---
    static BodyType Motion(const ObjectOwner& owner) {
        return owner.body ? owner.body->type : BodyType::Static;
    }
    Pose BodyPose(const BodyRecord& b) const;
    void WriteBodyTransform(BodyRecord& b, const Pose& pose, bool teleport);
    /// Re-derives shape, mass and flags from the attached colliders and (re)inserts the body.
    void RebuildBody(BodyRecord& b);
    void RemoveBodyFromWorld(BodyRecord& b);
    void ApplyMotionType(BodyRecord& b);
    void ApplyGravity(BodyRecord& b);
    void ApplyFactors(BodyRecord& b);
    void ApplyContinuous(BodyRecord& b);
    void SyncAttachedObjects(BodyRecord& b, bool refreshAabbs = true);
    /// Wakes a dynamic body; other types have no sleep state to change.
    static void Wake(BodyRecord& b) {
        if (b.type == BodyType::Dynamic) b.rb->activate(true);
    }
    /// Wakes dynamic bodies near an object that appears, disappears or jumps: Bullet does not look at
    /// pairs where both sides rest, so a sleeping body would not notice.
    void WakeAround(const btCollisionObject& object) const;
    /// Writes the bounds of bodies moved kinematically since the last refresh into the broadphase. Moves
    /// only mark their body, so a thousand moves cost one pass; every query and wake test calls this
    /// first, and a step clears the marks (Bullet refreshes every moving body's bounds itself).
    void RefreshAabbs() const;
    /// Whether `object` moving to `to` may touch or leave a sleeping body.
    bool NearSleepers(const btCollisionObject& object, const btTransform& to) const;
    void NoteSleeper(const BodyRecord& b);
    void ForgetStaleAabb(BodyRecord& b);
    void DestroyBodyRecord(BodyRecord& b);

    // --- colliders ---
    std::unique_ptr<btCollisionShape> MakeShape(const Shape& shape, std::string_view op) const;
    btTransform ColliderWorldTransform(const ColliderRecord& c) const;
    void InsertOwnObject(ColliderRecord& c);
    void RemoveOwnObject(ColliderRecord& c);
    /// Re-inserts whatever carries the collider after a flag, layer or shape change.
    void Refresh(ColliderRecord& c);
    void ForgetPairsOf(const ColliderRecord& c);
    void RefilterLayers(LayerMask affected);

    // --- events ---
    void CollectEvents();
    ColliderRecord* ColliderOfContact(const btCollisionObject* object, int childIndex,
                                      const btVector3& point) const;
    Party MakeParty(const ColliderRecord& c) const;

    // --- queries ---
    bool IncludeTriggers(TriggerHandling handling) const;
    bool AcceptObject(const btCollisionObject* object, LayerMask mask, bool triggers,
                      const BodyRecord* ignore) const;
    ColliderRecord* ColliderOfQueryHit(const btCollisionObject* object,
                                       const btCollisionWorld::LocalShapeInfo* info) const;
    float ClipToWorld(const btVector3& from, const btVector3& direction, float maxDistance) const;

    // --- joints ---
    void UpdateJointFrames(JointRecord& j);
    void DestroyJointRecord(JointRecord& j);

    // --- characters ---
    MoveResult Move(CharacterRecord& ch, const Vector3& displacement);
};

/// The collider a Bullet shape belongs to, if any.
ColliderRecord* ColliderOfShape(const btCollisionShape* shape);
/// Walks a collision wrapper chain (compound child, mesh triangle) up to one of our shapes.
ColliderRecord* ColliderOfWrapper(const btCollisionObjectWrapper* wrapper);
const ObjectOwner* OwnerOf(const btCollisionObject* object);

}  // namespace Engine::Physics
