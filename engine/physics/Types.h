#pragma once
// Plain data exchanged with the physics world: descriptions to create things, poses, query hits and
// the events of a step. Units: metres, kilograms, seconds; angular velocities in radians per second;
// joint limits and the steepest walkable slope in degrees.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Handles.h"
#include "engine/physics/Layers.h"

namespace Engine::Physics {

class TriangleMesh;

struct Pose {
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class BodyType : uint8_t { Static, Kinematic, Dynamic };

/// How AddForce / AddTorque interpret their vector.
enum class PushMode : uint8_t {
    Force,           // continuous force over the next step (N): uses mass
    Acceleration,    // continuous acceleration over the next step (m/s²): ignores mass
    Impulse,         // instant impulse (N·s): uses mass
    VelocityChange,  // instant change of velocity (m/s): ignores mass
};

/// Whether a query reports trigger colliders; UseDefault follows the world setting.
enum class TriggerHandling : uint8_t { UseDefault, Ignore, Include };

/// Per-axis flags for freezing position or rotation (world axes).
using AxisMask = uint8_t;
namespace Axis {
inline constexpr AxisMask None = 0, X = 1, Y = 2, Z = 4, All = 7;
}

enum class ShapeType : uint8_t { Box, Sphere, Capsule, Mesh };

struct Shape {
    ShapeType type = ShapeType::Box;
    Vector3 halfExtents{0.5f};                 // box
    float radius = 0.5f;                       // sphere, capsule
    float height = 2.0f;                       // capsule: full height along local y, caps included
    std::shared_ptr<const TriangleMesh> mesh;  // mesh (static colliders only)

    static Shape Box(const Vector3& halfExtents);
    static Shape Sphere(float radius);
    static Shape Capsule(float radius, float height);
    static Shape Mesh(std::shared_ptr<const TriangleMesh> mesh);
};

/// Surface response. Two touching colliders combine as sqrt(f1·f2) and max(r1, r2).
struct Material {
    float friction = 0.5f;
    float restitution = 0.0f;
};

struct ColliderDesc {
    Shape shape;
    /// Offset from the body's origin; for a collider without a body, its world pose.
    Pose pose;
    int layer = 0;
    bool trigger = false;
    bool enabled = true;
    Material material;
    uint64_t userValue = 0;
};

struct BodyDesc {
    BodyType type = BodyType::Dynamic;
    Pose pose;
    float mass = 1.0f;
    Vector3 linearVelocity{0.0f};
    Vector3 angularVelocity{0.0f};
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    bool gravity = true;
    /// Swept collision for fast small bodies so they cannot pass through thin walls in one step.
    bool continuous = false;
    bool allowSleep = true;
    /// Keep the pose before the last step too, so poses can be blended between fixed steps.
    bool interpolate = false;
    AxisMask lockPosition = Axis::None;
    AxisMask lockRotation = Axis::None;
    uint64_t userValue = 0;
};

/// Upright capsule moved by collide-and-slide. `position` is the capsule's centre.
struct CharacterDesc {
    Vector3 position{0.0f};
    float radius = 0.4f;
    float height = 1.8f;      // full height, caps included
    float stepHeight = 0.3f;  // highest ledge it walks onto
    float maxSlope = 45.0f;   // steepest walkable ground, degrees
    float skin = 0.02f;       // gap kept between the capsule and what it touches
    int layer = 0;
    bool enabled = true;
    uint64_t userValue = 0;
};

/// Where a character ended up and what it touched on the way.
struct MoveResult {
    Vector3 position{0.0f};
    bool grounded = false;    // standing on walkable ground
    bool hitWall = false;     // blocked sideways (walls, steep ground)
    bool hitCeiling = false;  // blocked going up
};

/// A push away from `centre`: full `strength` at the centre falling linearly to nothing at `radius`,
/// applied at each body's closest point. The direction is taken from `lift` metres below the centre,
/// which tips the push upward.
struct Explosion {
    Vector3 centre{0.0f};
    float strength = 0.0f;
    float radius = 1.0f;
    float lift = 0.0f;
    PushMode mode = PushMode::Impulse;
};

struct QueryFilter {
    LayerMask layers = AllLayers;
    TriggerHandling triggers = TriggerHandling::UseDefault;
    /// Colliders of this body are skipped (e.g. the shooter's own body).
    BodyId ignoreBody;
};

/// One side of a contact or a query result: the collider and whatever owns it.
struct Party {
    ColliderId collider;
    BodyId body;            // null for a collider without a body
    CharacterId character;  // set when the collider is a character's capsule
    uint64_t colliderUser = 0;
    uint64_t bodyUser = 0;
    bool trigger = false;
};

struct Hit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    Party party;
};

struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};     // points from `other` toward `self`
    float separation = 0.0f;  // negative when penetrating
};

/// Reported once from each party's side: `self` receives it, `other` is what it touched.
struct CollisionEvent {
    Party self;
    Party other;
    std::vector<ContactPoint> contacts;  // empty for exit events
    Vector3 impulse{0.0f};               // total impulse the contact applied to `self` this step
};

struct TriggerEvent {
    Party self;
    Party other;
};

struct HingeDesc {
    BodyId bodyA;
    BodyId bodyB;          // null: hinged to the world
    Vector3 anchor{0.0f};  // world space, at creation
    Vector3 axis{1.0f, 0.0f, 0.0f};
    bool limit = false;
    float lowerAngle = 0.0f;  // degrees
    float upperAngle = 0.0f;
    bool collideConnected = false;
};

struct ConeTwistDesc {
    BodyId bodyA;
    BodyId bodyB;  // null: attached to the world
    Vector3 anchor{0.0f};
    Vector3 twistAxis{0.0f, 1.0f, 0.0f};
    float swingLimit1 = 45.0f;  // degrees
    float swingLimit2 = 45.0f;
    float twistLimit = 30.0f;
    bool collideConnected = false;
};

/// Keeps the two bodies' relative pose as it is at creation.
struct FixedJointDesc {
    BodyId bodyA;
    BodyId bodyB;  // null: welded to the world
    bool collideConnected = false;
};

struct WorldSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    bool queriesHitTriggers = true;
    int solverIterations = 10;
};

}  // namespace Engine::Physics
