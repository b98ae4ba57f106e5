// Capsule character controller: sweep-based collide-and-slide with step climbing and a maximum slope.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/src/Geometry.h"
#include "engine/physics/src/Impl.h"

namespace Engine::Physics {

namespace {

// Moves shorter than this count as no move. The checks compare squared lengths with MinMove *
// MinMove, which avoids a square root.
constexpr float MinMove = 1e-5f;
const btVector3 Up(0, 1, 0);

// Bullet's capsule stands along Y, so a pose with no rotation keeps the character upright and only
// the position varies.
btTransform At(const btVector3& p) {
    return btTransform(btQuaternion::getIdentity(), p);
}

/// What a character bumps into: solid colliders on layers its own layer collides with, never itself.
struct CharacterFilter {
    const World::Impl& impl;
    const BodyRecord* self;
    LayerMask mask;

    // Coarse test on a whole object. Its layer field is a mask, so an object may pass through one
    // layer while the part actually hit is on another; AcceptCollider settles that for each hit.
    // The null check must come first because the other terms read the owner.
    bool AcceptObject(const btCollisionObject* object) const {
        const ObjectOwner* owner = OwnerOf(object);
        return owner && !owner->trigger && owner->body != self && (owner->layers & mask) != 0;
    }
    bool AcceptCollider(const ColliderRecord* c) const {
        return c && !c->trigger && (LayerBit(c->layer) & mask) != 0;
    }
};

// Finds the nearest blocking hit of a capsule sweep. needsCollision drops whole objects and
// addSingleResult drops single hits. A dropped hit returns the closest fraction unchanged, so it
// neither blocks nor hides a farther hit.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    // The direction is normalized without a zero check, so the two ends must differ. Cast makes
    // sure of that by returning early on tiny moves.
    SweepCallback(const CharacterFilter& f, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), filter(f), direction((to - from).normalized()) {}
    const CharacterFilter& filter;
    btVector3 direction;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        if (!filter.AcceptCollider(
                filter.impl.ColliderOfQueryHit(result.m_hitCollisionObject, result.m_localShapeInfo)))
            return m_closestHitFraction;
        // Bullet reports the normal either in world space or in the hit object's space. It has to
        // be in world space before it is compared with the sweep direction.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        normal.safeNormalize();
        // Surfaces we slide along or move away from do not block.
        if (normal.dot(direction) >= -1e-4f) return m_closestHitFraction;
        // The world normal is stored back and passed on with true, so the base class does not
        // rotate it a second time.
        result.m_hitNormalLocal = normal;
        return ClosestConvexResultCallback::addSingleResult(result, true);
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const CharacterFilter& f, const btVector3& from, const btVector3& to)
        : ClosestRayResultCallback(from, to), filter(f) {}
    const CharacterFilter& filter;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (!filter.AcceptCollider(
                filter.impl.ColliderOfQueryHit(result.m_collisionObject, result.m_localShapeInfo)))
            return m_closestHitFraction;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

// Keeps the deepest overlap among all contact points. Overlap shows as a negative distance and the
// search starts at 0, so distances of 0.02, -0.01 and -0.03 leave -0.03 and that contact's push.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
    PenetrationCallback(const CharacterFilter& f, const btCollisionObject* me) : filter(f), self(me) {}
    const CharacterFilter& filter;
    const btCollisionObject* self;
    float deepest = 0.0f;
    btVector3 push{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter.AcceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // The character may come as either wrapper. Which one it is decides both the collider to
        // filter and the sign of the push.
        const bool selfFirst = w0->getCollisionObject() == self;
        if (!filter.AcceptCollider(ColliderOfWrapper(selfFirst ? w1 : w0))) return 0;
        if (point.getDistance() < deepest) {
            deepest = point.getDistance();
            // Bullet's normal pushes the first object away from the second.
            push = selfFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        }
        return 0;
    }
};

// Result of one Cast, in world space. The defaults describe a miss: the full distance is free and
// the normal points up.
struct Sweep {
    bool hit = false;
    float fraction = 1.0f;
    btVector3 normal{0, 1, 0};
    btVector3 point{0, 0, 0};
};

// Works out one character move without storing the result. Move runs Depenetrate to get a free
// start, then Attempt, which combines vertical casts with Slide. Only the body's transform is
// touched on the way, and Depenetrate puts it back.
struct Mover {
    World::Impl& impl;
    CharacterRecord& ch;
    CharacterFilter filter;
    // Cosine of the maximum slope. A unit normal's y is the cosine of the surface's tilt, so
    // walkable means y >= cosLimit. With a 45 degree limit (0.707) the normal (0.6, 0.8, 0) is
    // walkable and (0.8, 0.6, 0) is too steep.
    float cosLimit;

    // Sweeps the capsule that is wider by the skin, so a hit stops the real capsule about a skin's
    // width short of the surface. A move below MinMove is reported as a miss.
    Sweep Cast(const btVector3& from, const btVector3& to) const {
        if ((to - from).length2() < MinMove * MinMove) return {};
        SweepCallback callback(filter, from, to);
        impl.world->convexSweepTest(ch.sweepShape.get(), At(from), At(to), callback, 0.0f);
        if (!callback.hasHit()) return {};
        return {true, callback.m_closestHitFraction, callback.m_hitNormalWorld.normalized(),
                callback.m_hitPointWorld};
    }

    /// Ground under a rounded edge can look steep to the capsule; look straight down just past the
    /// contact to see the surface actually there.
    bool Walkable(const Sweep& s) const {
        if (s.normal.y() >= cosLimit) return true;
        btVector3 flat(s.normal.x(), 0, s.normal.z());
        // A normal pointing straight down, for instance, has no sideways part and so gives no
        // direction in which to probe.
        if (flat.length2() < 1e-8f) return false;
        flat.normalize();
        // The flat normal points from the obstacle towards the capsule, so subtracting it goes
        // 0.02 into the obstacle. For a contact at height 1.0 the ray runs from 1.1 down to 0.9.
        const btVector3 from = s.point - flat * 0.02f + Up * 0.1f;
        RayCallback ray(filter, from, from - Up * 0.2f);
        impl.world->rayTest(from, from - Up * 0.2f, ray);
        return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= cosLimit;
    }

    // Pushes the capsule out of what it overlaps, one deepest contact per pass, for up to four
    // passes because leaving one surface can mean entering another. This uses the body's own
    // shape, not the sweep shape.
    btVector3 Depenetrate(btVector3 pos) const {
        btRigidBody& rb = *ch.body->rb;
        // The contact test reads the pose from the body itself, so the body is moved to each trial
        // position and must be restored before returning.
        const btTransform saved = rb.getWorldTransform();
        for (int i = 0; i < 4; ++i) {
            rb.setWorldTransform(At(pos));
            PenetrationCallback callback(filter, &rb);
            impl.world->contactTest(&rb, callback);
            if (callback.deepest > -1e-4f) break;
            // The depth is negative, so it is negated, with a small margin added: a depth of -0.03
            // moves the capsule 0.0301.
            pos += callback.push * (-callback.deepest + 1e-4f);
        }
        rb.setWorldTransform(saved);
        return pos;
    }

    /// Moves along `move`, sliding over what it meets. Steep surfaces act as vertical walls.
    btVector3 Slide(btVector3 pos, btVector3 move, MoveResult& touched) const {
        // Normals met so far in this slide. The loop adds at most one per pass and runs at most
        // four times, so the array cannot overflow.
        btVector3 planes[4];
        int planeCount = 0;
        for (int i = 0; i < 4 && move.length2() > MinMove * MinMove; ++i) {
            const Sweep s = Cast(pos, pos + move);
            if (!s.hit) {
                pos += move;
                break;
            }
            pos += move * s.fraction;
            btVector3 n = s.normal;
            if (n.y() < cosLimit) {
                if (n.y() < -0.7f)
                    touched.hitCeiling = true;
                else
                    touched.hitWall = true;
                // Flattening the normal keeps a steep slope from turning sideways motion into
                // climbing. With a 45 degree limit, (0.8, 0.6, 0) becomes the wall normal (1, 0,
                // 0). A flat ceiling leaves nothing to normalize, and the slide ends there.
                n.setY(0);
                if (n.length2() < 1e-8f) break;
                n.normalize();
            }
            // Removes the part of the remaining move that runs into the surface. A move of (1, 0,
            // 0) stopped at 0.25 by the walkable normal (-0.6, 0.8, 0) has (0.75, 0, 0) left,
            // which becomes (0.48, 0.36, 0) and so climbs the slope.
            btVector3 rest = move * (1.0f - s.fraction);
            rest -= n * rest.dot(n);
            for (int p = 0; p < planeCount; ++p) {
                if (rest.dot(planes[p]) >= 0.0f) continue;
                // Wedged between two surfaces: only the crease between them is free.
                btVector3 crease = n.cross(planes[p]);
                // Parallel surfaces have no crease, so the move stops. Two upright walls give a
                // vertical crease, onto which a horizontal remainder projects as zero, so the
                // character also stops in a corner.
                if (crease.length2() < 1e-8f) {
                    rest.setZero();
                    break;
                }
                crease.normalize();
                rest = crease * rest.dot(crease);
            }
            planes[planeCount++] = n;
            move = rest;
        }
        return pos;
    }

    // Result of one Attempt, kept apart from the character record so that Move can discard a
    // lifted attempt and start again from the same state.
    struct Outcome {
        btVector3 position{0, 0, 0};
        bool grounded = false;
        bool stepped = false;
        float landingHeight = 0.0f;  // height of the ground contact above the starting feet
        MoveResult touched;
    };

    // Moves in three phases: up, sideways, then down. It reads the grounded flag left by the
    // previous move and does not change it.
    Outcome Attempt(const btVector3& start, const btVector3& displacement, bool allowStep) const {
        Outcome out;
        btVector3 pos = start;
        const float vertical = displacement.y();
        const btVector3 horizontal(displacement.x(), 0, displacement.z());
        const bool movingSideways = horizontal.length2() > MinMove * MinMove;

        // Up: the jump part, plus lifting by the step height so low ledges pass under the capsule.
        const float stepUp =
            allowStep && movingSideways && ch.grounded && vertical <= 0.0f ? ch.stepHeight : 0.0f;
        // Step lift and jump never add up, because the lift requires a vertical displacement of
        // zero or less.
        const float rise = stepUp + std::max(vertical, 0.0f);
        float risen = 0.0f;
        if (rise > 0.0f) {
            const Sweep s = Cast(pos, pos + Up * rise);
            risen = s.hit ? rise * s.fraction : rise;
            // Only a jump reports a ceiling. A step lift cut short by a low ceiling just lifts
            // less.
            if (s.hit && vertical > 0.0f) out.touched.hitCeiling = true;
            pos += Up * risen;
        }
        const float stepped = std::min(risen, stepUp);
        out.stepped = stepped > 0.0f;

        pos = Slide(pos, horizontal, out.touched);

        // Down: undo the lift, fall by the downward part, and reach a little further to stay on the
        // ground when walking down steps and slopes.
        const float drop = stepped + std::max(-vertical, 0.0f);
        float reach = 0.0f;
        // A grounded character searches a step height further down, an airborne one only twice the
        // skin, and a rising one not at all, so a jump is not pulled back to the floor. With a
        // full lift of 0.3 and a displacement of -0.05, drop is 0.35 and the cast covers 0.65.
        if (vertical <= 0.0f) reach = ch.grounded ? ch.stepHeight : 2.0f * ch.skin;
        if (drop + reach > 0.0f) {
            const float total = drop + reach;
            const Sweep s = Cast(pos, pos - Up * total);
            if (s.hit) {
                const float distance = total * s.fraction;
                const bool walkable = Walkable(s);
                // Within the drop any surface stops the fall. In the extra reach only walkable
                // ground counts, so steep ground there does not pull the character down.
                if (walkable || distance <= drop) {
                    pos -= Up * distance;
                    out.grounded = walkable;
                    if (!walkable) out.touched.hitWall = true;  // steep ground
                    // The position is the capsule's centre, so half the height plus the skin leads
                    // to the bottom of the sweep shape. With height 1.8, skin 0.02 and a start at
                    // y = 1.0 the feet are at 0.08, and a contact at 0.38 gives 0.30.
                    out.landingHeight = s.point.y() - (start.y() - 0.5f * ch.height - ch.skin);
                    if (!walkable && drop - distance > MinMove) {
                        // Steep ground: slide the rest of the way down along it.
                        pos = Slide(pos, -Up * (drop - distance), out.touched);
                    }
                } else {
                    pos -= Up * drop;
                }
            } else {
                pos -= Up * drop;
            }
        }
        out.position = pos;
        return out;
    }
};

}  // namespace

// Runs one move from the body's current pose and writes the final pose once. A disabled character
// or a non-finite displacement returns the current position and grounded flag with nothing
// changed.
MoveResult World::Impl::Move(CharacterRecord& ch, const Vector3& displacement) {
    MoveResult result;
    const Pose pose = BodyPose(*ch.body);
    result.position = pose.position;
    result.grounded = ch.grounded;
    if (!ch.body->enabled) return result;
    if (!IsFinite(displacement)) {
        Log::Error("Physics: MoveCharacter: displacement is not finite");
        return result;
    }
    RefreshAabbs();  // the sweeps below look at where everything stands now
    Mover mover{*this,
                ch,
                {*this, ch.body, layers.CollisionMask(ch.collider->layer)},
                std::cos(ch.maxSlope * Math::Deg2Rad)};
    const btVector3 start = mover.Depenetrate(ToBt(pose.position));
    // Both attempts share this start, so the second does not inherit anything from the first. With
    // a step height of 0.3, a lifted landing at 0.30 is kept and one at 0.35 is redone without the
    // lift.
    Mover::Outcome out = mover.Attempt(start, ToBt(displacement), true);
    // Lifting must end on walkable ground no higher than the step height; otherwise (a steep slope,
    // a drop, or a tall ledge caught by the capsule's rounded bottom) move without it.
    if (out.stepped && (!out.grounded || out.landingHeight > ch.stepHeight + 0.01f))
        out = mover.Attempt(start, ToBt(displacement), false);
    // Stored for the next move, where it decides whether stepping is allowed and how far down to
    // look for ground.
    ch.grounded = out.grounded;
    WriteBodyTransform(*ch.body, {ToVec(out.position), Quaternion(1, 0, 0, 0)}, false);
    result.position = ToVec(out.position);
    result.grounded = out.grounded;
    result.hitWall = out.touched.hitWall;
    result.hitCeiling = out.touched.hitCeiling;
    return result;
}

// --- World: characters --------------------------------------------------------------------------

CharacterId World::CreateCharacter(const CharacterDesc& desc) {
    // The height includes both round ends, so it must be at least twice the radius. Equality gives
    // a sphere.
    const bool sizesOk = std::isfinite(desc.radius) && desc.radius > 0.0f && std::isfinite(desc.height) &&
                         desc.height >= 2.0f * desc.radius;
    // A limit below 90 degrees keeps its cosine above zero, so an upright wall with normal y = 0
    // does not pass as ground.
    const bool tuningOk = std::isfinite(desc.stepHeight) && desc.stepHeight >= 0.0f &&
                          std::isfinite(desc.maxSlope) && desc.maxSlope >= 0.0f && desc.maxSlope < 90.0f &&
                          std::isfinite(desc.skin) && desc.skin >= 0.0f;
    if (!sizesOk || !tuningOk || !IsFinite(desc.position) || !LayerTable::IsValid(desc.layer)) {
        Log::Error(
            "Physics: CreateCharacter: radius {}, height {}, step height {}, max slope {}, skin {} or "
            "layer {} "
            "is not usable",
            desc.radius, desc.height, desc.stepHeight, desc.maxSlope, desc.skin, desc.layer);
        return {};
    }
    BodyDesc bodyDesc;
    bodyDesc.type = BodyType::Kinematic;
    bodyDesc.pose.position = desc.position;
    bodyDesc.gravity = false;
    bodyDesc.allowSleep = false;
    bodyDesc.userValue = desc.userValue;
    const BodyId bodyId = CreateBody(bodyDesc);
    ColliderDesc colliderDesc;
    colliderDesc.shape = Shape::Capsule(desc.radius, desc.height);
    colliderDesc.layer = desc.layer;
    colliderDesc.userValue = desc.userValue;
    // This must happen before the body is linked to the character below, because CreateCollider
    // refuses bodies that belong to one.
    const ColliderId colliderId = CreateCollider(colliderDesc, bodyId);

    Impl& impl = *_impl;
    auto [handle, record] = impl.characters.Add();
    CharacterRecord* ch = &record;
    ch->id = handle;
    ch->body = impl.bodies.Find(bodyId);
    ch->collider = impl.colliders.Find(colliderId);
    ch->radius = desc.radius;
    ch->height = desc.height;
    ch->stepHeight = desc.stepHeight;
    ch->maxSlope = desc.maxSlope;
    ch->skin = desc.skin;
    // Bullet takes the length between the round ends, not the full height. Radius 0.3, height 1.8
    // and skin 0.02 give a radius of 0.32 and a length of 1.2, 1.84 overall.
    ch->sweepShape =
        std::make_unique<btCapsuleShape>(desc.radius + desc.skin, desc.height - 2.0f * desc.radius);
    ch->body->character = ch;
    if (!desc.enabled) SetCharacterEnabled(ch->id, false);
    return ch->id;
}

void World::DestroyCharacter(CharacterId id) {
    Impl& impl = *_impl;
    CharacterRecord* ch = impl.GetCharacter(id, "DestroyCharacter");
    if (!ch) return;
    // The body is reached through the character record, so it is unlinked and destroyed before
    // that record is removed.
    ch->body->character = nullptr;
    impl.DestroyBodyRecord(*ch->body);
    impl.characters.Remove(id);
}

bool World::IsAlive(CharacterId id) const {
    return _impl->characters.Find(id) != nullptr;
}

MoveResult World::MoveCharacter(CharacterId id, const Vector3& displacement) {
    CharacterRecord* ch = _impl->GetCharacter(id, "MoveCharacter");
    return ch ? _impl->Move(*ch, displacement) : MoveResult{};
}

void World::TeleportCharacter(CharacterId id, const Vector3& position) {
    CharacterRecord* ch = _impl->GetCharacter(id, "TeleportCharacter");
    if (!ch) return;
    if (!IsFinite(position)) {
        Log::Error("Physics: TeleportCharacter: position is not finite");
        return;
    }
    // Places the body without any sweep, so it may end up inside something; the next move starts
    // by pushing it out. Clearing the grounded flag keeps that move from stepping up or reaching a
    // full step height down.
    _impl->WriteBodyTransform(*ch->body, {position, Quaternion(1, 0, 0, 0)}, true);
    ch->grounded = false;
}

Vector3 World::CharacterPosition(CharacterId id) const {
    const CharacterRecord* ch = _impl->GetCharacter(id, "CharacterPosition");
    return ch ? _impl->BodyPose(*ch->body).position : Vector3(0.0f);
}

bool World::IsGrounded(CharacterId id) const {
    const CharacterRecord* ch = _impl->GetCharacter(id, "IsGrounded");
    return ch && ch->grounded;
}

void World::SetCharacterEnabled(CharacterId id, bool enabled) {
    CharacterRecord* ch = _impl->GetCharacter(id, "SetCharacterEnabled");
    // Asking for the current state returns early and so keeps the grounded flag. A real change
    // clears it, since the old ground contact no longer says anything.
    if (!ch || ch->body->enabled == enabled) return;
    ch->body->enabled = enabled;
    ch->grounded = false;
    if (enabled)
        _impl->RebuildBody(*ch->body);
    else
        _impl->RemoveBodyFromWorld(*ch->body);
}

bool World::IsCharacterEnabled(CharacterId id) const {
    const CharacterRecord* ch = _impl->GetCharacter(id, "IsCharacterEnabled");
    return ch && ch->body->enabled;
}

void World::SetStepHeight(CharacterId id, float stepHeight) {
    CharacterRecord* ch = _impl->GetCharacter(id, "SetStepHeight");
    if (!ch) return;
    if (!std::isfinite(stepHeight) || stepHeight < 0.0f) {
        Log::Error("Physics: SetStepHeight: {} must be a non-negative distance", stepHeight);
        return;
    }
    // Read afresh by each move, so it applies from the next one. Zero turns off both the lift and
    // the downward reach of a grounded character.
    ch->stepHeight = stepHeight;
}

void World::SetMaxSlope(CharacterId id, float degrees) {
    CharacterRecord* ch = _impl->GetCharacter(id, "SetMaxSlope");
    if (!ch) return;
    if (!std::isfinite(degrees) || degrees < 0.0f || degrees >= 90.0f) {
        Log::Error("Physics: SetMaxSlope: {} must be an angle in 0..90 degrees", degrees);
        return;
    }
    ch->maxSlope = degrees;
}

BodyId World::CharacterBody(CharacterId id) const {
    const CharacterRecord* ch = _impl->GetCharacter(id, "CharacterBody");
    return ch ? ch->body->id : BodyId{};
}

// Callers can change the layer through this id, and the next move then uses that layer's mask.
// Destroying, disabling, re-posing or making the collider a trigger is refused while it belongs to
// a character.
ColliderId World::CharacterCollider(CharacterId id) const {
    const CharacterRecord* ch = _impl->GetCharacter(id, "CharacterCollider");
    return ch ? ch->collider->id : ColliderId{};
}

}  // namespace Engine::Physics
