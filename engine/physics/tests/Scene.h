/*
 * Builds small physics worlds for tests and advances them by a fixed time step. The helpers fill a
 * description struct and hand it to the World, which returns the id that a test keeps. Static
 * geometry is a collider created without a body, while moving things are a body with one collider
 * attached.
 */
#pragma once
// Small scene builders shared by the physics tests.
#include <gtest/gtest.h>

#include "engine/physics/World.h"

namespace Engine::Physics::TestScene {

inline constexpr float Dt = 1.0f / 60.0f;

inline Pose PoseAt(const Vector3& position, const Quaternion& rotation = Quaternion(1.0f, 0.0f, 0.0f, 0.0f)) {
    return {position, rotation};
}

/// A static 40 × 1 × 40 slab whose top face is at y = 0.
inline ColliderId AddGround(World& world, int layer = 0, uint64_t user = 0) {
    ColliderDesc ground;
    ground.shape = Shape::Box({20.0f, 0.5f, 20.0f});
    // The half height is 0.5, so a centre at y = -0.5 puts the top at -0.5 + 0.5 = 0.
    ground.pose.position = {0.0f, -0.5f, 0.0f};
    ground.layer = layer;
    ground.userValue = user;
    return world.CreateCollider(ground);
}

inline ColliderId AddStaticBox(World& world, const Vector3& centre, const Vector3& halfExtents, int layer = 0,
                               bool trigger = false, uint64_t user = 0) {
    ColliderDesc desc;
    desc.shape = Shape::Box(halfExtents);
    desc.pose.position = centre;
    desc.layer = layer;
    desc.trigger = trigger;
    desc.userValue = user;
    return world.CreateCollider(desc);
}

/// A body with one collider; returns the body.
inline BodyId AddBody(World& world, BodyType type, const Vector3& position, const Shape& shape, int layer = 0,
                      float mass = 1.0f, uint64_t user = 0) {
    BodyDesc desc;
    desc.type = type;
    desc.pose.position = position;
    desc.mass = mass;
    desc.userValue = user;
    // The body has to come first, because its id attaches the collider below. Both carry the same
    // user value.
    const BodyId body = world.CreateBody(desc);
    ColliderDesc collider;
    collider.shape = shape;
    collider.layer = layer;
    collider.userValue = user;
    world.CreateCollider(collider, body);
    return body;
}

inline BodyId AddBox(World& world, const Vector3& position, float half = 0.5f, int layer = 0,
                     float mass = 1.0f) {
    return AddBody(world, BodyType::Dynamic, position, Shape::Box(Vector3(half)), layer, mass);
}

// Sixty steps advance the world by one second.
inline void Simulate(World& world, int steps) {
    for (int i = 0; i < steps; ++i)
        world.Step(Dt);
}

}  // namespace Engine::Physics::TestScene
