/*
 * Plays tweens that move, scale and rotate a Transform and compares the pose part way or at the
 * end. The object sits under a parent that is offset by 10 along x and yawed by 90 degrees, so
 * world and local results differ. Run turns seconds into whole 1/60 s frames. Where a halfway pose
 * is checked the ease is linear, so the expected values are plain fractions of the way.
 */
#include "TweenTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Tween;
using TweenTest::AngleGap;

namespace {

struct TransformTweenTest : TweenTest::WorldFixture {
    GameObject* parent = GameObject::Create("parent");
    GameObject* object = GameObject::Create("object", parent);
    Transform& t = object->GetTransform();

    TransformTweenTest() {
        parent->GetTransform().SetLocalPosition({10, 0, 0});
        parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// Angle in degrees between two rotations.
float Gap(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. Rounding can push the dot product
    // just above 1, where acos gives NaN, hence the clamp. A dot of 0.7071 gives acos 45 degrees,
    // doubled to a gap of 90.
    const float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return 2 * std::acos(d) * Math::Rad2Deg;
}

}  // namespace

TEST_F(TransformTweenTest, MoveInWorldAndLocalSpace) {
    t.SetPosition({10, 0, 0});
    Move(t, {10, 4, 0}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(t.Position(), {10, 2, 0});

    GameObject* other = GameObject::Create("other", parent);
    MoveLocal(other->GetTransform(), {0, 0, 2}, 1).SetEase(Ease::Linear);
    // This half second ends the first move and brings the second, started later, to its middle.
    Run(0.5f);
    ExpectNear(t.Position(), {10, 4, 0});
    ExpectNear(other->GetTransform().LocalPosition(), {0, 0, 1});
    ExpectNear(other->GetTransform().Position(), {11, 0, 0});  // the parent turned +z toward +x
    Run(0.5f);
    ExpectNear(other->GetTransform().LocalPosition(), {0, 0, 2});
}

TEST_F(TransformTweenTest, ScaleIsLocal) {
    Scale(t, {3, 1, 2}, 1).SetEase(Ease::Linear);
    Run(0.5f);
    ExpectNear(t.LocalScale(), {2, 1, 1.5f});
}

TEST_F(TransformTweenTest, EulerRotationTakesTheShortWayThroughZero) {
    t.SetEulerAngles({0, 350, 0});
    RotateEuler(t, {0, 10, 0}, 1).SetEase(Ease::Linear);
    // The way from 350 to 10 is 20 degrees up, so each quarter adds 5: 355, 360 (which AngleGap
    // takes as 0), 5, 10.
    const float expected[] = {355, 0, 5, 10};
    for (float yaw : expected) {
        Run(0.25f);
        EXPECT_LT(AngleGap(t.EulerAngles().y, yaw), 0.01f) << "expected yaw " << yaw;
    }
}

TEST_F(TransformTweenTest, EulerRotationNeverTurnsMoreThanHalfATurnPerAxis) {
    struct Case {
        Vector3 from, to, halfway;
    };
    // The halfway pose shows which way each axis turned. From 10 to -100 is 110 down, so the
    // middle is -45, or 315. In the last row roll goes from 340 up 40 to 20 and passes 0 halfway.
    const Case cases[] = {
        {{0, 0, 0}, {0, 750, 0}, {0, 15, 0}},            // 750 is 30: no extra turns
        {{0, 10, 0}, {0, -100, 0}, {0, 315, 0}},         // down through 0, not up through 180
        {{0, 10, 0}, {0, 300, 0}, {0, 335, 0}},          // 290 up is 70 down
        {{0, 45, 20}, {-89, 45, 20}, {-44.5f, 45, 20}},  // a fall forward keeps yaw and roll
        {{30, 0, 340}, {-30, 0, 20}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        t.SetEulerAngles(c.from);
        Handle h = RotateEuler(t, c.to, 1).SetEase(Ease::Linear);
        Run(0.5f);
        EXPECT_LT(Gap(t.Rotation(), Math::Euler(c.halfway)), 0.05f)
            << "from " << c.from.y << " to " << c.to.y;
        // Playing to the end also retires the tween, so it can't write to the transform that the
        // next case poses.
        Run(0.5f);
        EXPECT_LT(Gap(t.Rotation(), Math::Euler(c.to)), 0.05f);
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TransformTweenTest, LocalEulerRotationUnderATurnedParent) {
    t.SetLocalEulerAngles({0, 0, 0});
    RotateLocalEuler(t, {-90, 0, 0}, 0.3f);
    Run(0.3f);
    EXPECT_LT(Gap(t.LocalRotation(), Math::Euler({-90, 0, 0})), 0.01f);
    EXPECT_LT(Gap(t.Rotation(), Math::Euler({-90, 90, 0})), 0.01f);  // the parent's yaw stays on top
}

TEST_F(TransformTweenTest, QuaternionRotationFollowsTheShortestArc) {
    // -170 is the same heading as 190, so the short arc from 170 is 20 degrees and its middle is
    // 180. The long way round would be at 0 there.
    t.SetRotation(Math::AngleAxis(170, Math::Up()));
    Rotate(t, Math::AngleAxis(-170, Math::Up()), 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_LT(Gap(t.Rotation(), Math::AngleAxis(180, Math::Up())), 0.05f);  // 20 degrees through 180

    t.SetLocalRotation(Quaternion(1, 0, 0, 0));
    GameObject* other = GameObject::Create("other", parent);
    RotateLocal(other->GetTransform(), Math::AngleAxis(90, Math::Right()), 1).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_LT(Gap(other->GetTransform().LocalRotation(), Math::AngleAxis(45, Math::Right())), 0.05f);
}

TEST_F(TransformTweenTest, YoyoMoveForeverGoesBackAndForth) {
    t.SetPosition({0, 0, 0});
    Handle bob = Move(t, {0, 2, 0}, 1).SetEase(Ease::Linear).SetLoops(-1, LoopMode::Yoyo);
    // One loop up and half a loop back: 2 - 1 = 1.
    Run(1.5f);
    ExpectNear(t.Position(), {0, 1, 0});
    Run(0.5f);
    ExpectNear(t.Position(), {0, 0, 0});
    // 22.25 s in total: 22 loops are done, an even number, so it is rising again and a quarter of
    // 2 is 0.5.
    Run(20.25f);
    ExpectNear(t.Position(), {0, 0.5f, 0});
    EXPECT_TRUE(bob.IsActive());
}
