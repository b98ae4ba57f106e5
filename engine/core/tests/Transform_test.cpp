/*
 * Checks the rotation conventions and the parent-child arithmetic of transforms against results
 * worked out by hand. Floats are compared per component within a small tolerance, because
 * rotations pass through trigonometry.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
// A failure is reported at the lines below and not at the caller, so loops add a trace naming the
// case.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerAnglesRoundTripNormalisedTo0To360) {
    struct Case {
        Vector3 in, out;
    };
    // Angles come back between 0 and 360: -90 returns as 270, -89 as 271 and 450 as 90.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}},
        {{-89, 30, 0}, {271, 30, 0}},     {{30, 45, 60}, {30, 45, 60}}, {{0, 450, 0}, {0, 90, 0}},
        {{10, 200, 350}, {10, 200, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(Math::ToEuler(Math::Euler(c.in)), c.out, 1e-2f);
    }
}

TEST(Transform, LeftHandedAxesAndRotationDirections) {
    ExpectNear(Math::Euler({0, 90, 0}) * Math::Forward(), {1, 0, 0});   // yaw right
    ExpectNear(Math::Euler({90, 0, 0}) * Math::Forward(), {0, -1, 0});  // pitch down
    ExpectNear(Math::LookRotation({1, 0, 0}) * Math::Forward(), {1, 0, 0});
    // Facing backwards is a half turn that could also flip the object over; up has to stay up.
    ExpectNear(Math::LookRotation({0, 0, -1}) * Math::Up(), {0, 1, 0});
    ExpectNear(Math::FromToRotation({0, 1, 0}, {1, 0, 0}) * Vector3(0, 1, 0), {1, 0, 0});
}

TEST(Transform, ParentedPointsAndVectorsGoBothWays) {
    World world({.fixedClock = true});
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent);
    Transform& p = parent->GetTransform();
    p.SetPosition({10, 0, 0});
    p.SetEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    child->GetTransform().SetLocalPosition({0, 0, 1});
    // Local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then moved by 10 to
    // (12, 0, 0).
    ExpectNear(child->GetTransform().Position(), {12, 0, 0});
    ExpectNear(p.InverseTransformPoint(p.TransformPoint({1, 2, 3})), {1, 2, 3});
    // Vectors are scaled and turned but not moved, so the parent's 10 does not appear.
    ExpectNear(p.TransformVector({0, 0, 1}), {2, 0, 0});
    ExpectNear(p.InverseTransformVector({2, 0, 0}), {0, 0, 1});
    ExpectNear(child->GetTransform().Forward(), {1, 0, 0});

    // Reparenting keeps the world pose.
    child->SetParent(nullptr);
    ExpectNear(child->GetTransform().Position(), {12, 0, 0});
    // The scale of 2 came from the parent, so the child must now carry it itself.
    ExpectNear(child->GetTransform().LossyScale(), {2, 2, 2});
    child->GetTransform().SetPosition({0, 5, 0});
    child->SetParent(parent);
    ExpectNear(child->GetTransform().Position(), {0, 5, 0});

    child->GetTransform().Rotate({0, 1, 0}, 90, Space::World);
    // The child already faced +x from the first 90 degrees; another 90 about world up makes 180,
    // which faces -z.
    ExpectNear(child->GetTransform().Forward(), {0, 0, -1});
}
