/*
 * Checks the operations on whole poses: blending toward another pose, adding the difference
 * between two poses, and chaining local transforms into model space. The tests start from the
 * four-bone rig, where bone 0 is the root, 1 the spine, and 2 and 3 the arms. Blend and additive
 * tests give all bones of a pose the same transform, so differences between bones in the result
 * can come from the mask alone.
 */
#include "engine/animation/Pose.h"
#include "engine/animation/tests/TestRig.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Animation;

namespace {

Pose PoseWith(const Skeleton& s, float x, float yawDegrees, float scale) {
    Pose p;
    p.ResetTo(s);
    for (BoneTransform& b : p.bones) {
        b.position = {x, 0, 0};
        b.rotation = Math::AngleAxis(yawDegrees, {0, 1, 0});
        b.scale = Vector3(scale);
    }
    return p;
}

// Reads the angle back from a rotation about y alone, where y is sin(a/2) and w is cos(a/2). Their
// ratio does not depend on the quaternion's length, but a turn about another axis would give a
// wrong answer.
float Yaw(const Quaternion& q) {
    return glm::degrees(2 * std::atan2(q.y, q.w));
}

}  // namespace

TEST(Pose, BlendMovesEachBoneByWeightTimesMask) {
    const Skeleton s = Animation::Testing::SmallSkeleton();
    BoneMask mask;
    mask.weights = {0, 0.5f, 1, 1};
    struct Case {
        float weight;
        float expectedX[4];
    };
    // With weight 0.5 the spine, masked at 0.5, moves by 0.25 of the 4 units, to 1, while the arms
    // move by half, to 2.
    const Case cases[] = {{0, {0, 0, 0, 0}}, {0.5f, {0, 1, 2, 2}}, {1, {0, 2, 4, 4}}};
    for (const Case& k : cases) {
        Pose into = PoseWith(s, 0, 0, 1);
        Blend(into, PoseWith(s, 4, 80, 3), k.weight, &mask);
        for (size_t b = 0; b < 4; ++b) {
            const float w = k.weight * mask.weights[b];
            EXPECT_NEAR(into.bones[b].position.x, k.expectedX[b], 1e-5f) << k.weight << " bone " << b;
            EXPECT_NEAR(into.bones[b].scale.y, 1 + 2 * w, 1e-5f);
            // A normalised lerp is close to, not exactly, the spherical angle; within a degree here.
            EXPECT_NEAR(Yaw(into.bones[b].rotation), 80 * w, 1.0f);
        }
    }
}

TEST(Pose, BlendCarriesOnlyWrittenChannelsAndSwitchesFlagsAtHalfWeight) {
    const Skeleton s = Animation::Testing::SmallSkeleton();
    Pose target;
    target.ResetTo(s);
    target.floats[0] = 10;
    target.flags[0] = 1;
    for (const float w : {0.25f, 0.5f}) {
        Pose into;
        into.ResetTo(s);
        Blend(into, target, w);
        // The target already holds 10 here, but its written marks are still clear, so Blend has to
        // ignore the value.
        EXPECT_EQ(into.floats[0], 0) << "nothing written, nothing carried";
        target.floatWritten[0] = target.flagWritten[0] = 1;
        Blend(into, target, w);
        EXPECT_NEAR(into.floats[0], 10 * w, 1e-5f);
        // Flags cannot be mixed: at 0.25 the old value stays, and exactly 0.5 already switches.
        EXPECT_EQ(into.flags[0], w >= 0.5f ? 1 : 0);
        // The target serves both rounds, so the marks are cleared for the next one to begin with
        // nothing written.
        target.floatWritten[0] = target.flagWritten[0] = 0;
    }
}

TEST(Pose, AdditiveAddsTheDifferenceFromTheReference) {
    const Skeleton s = Animation::Testing::SmallSkeleton();
    const Pose reference = PoseWith(s, 1, 10, 2);
    const Pose pose = PoseWith(s, 3, 40, 4);  // +2 along x, +30 degrees, twice the scale
    BoneMask mask;
    mask.weights = {1, 1, 0, 1};
    Pose into = PoseWith(s, 5, 20, 1);
    AddAdditive(into, pose, reference, 0.5f, &mask);
    // Half of each difference lands on the base: 5 + 0.5 * 2 = 6 for the position, 20 + 0.5 * 30 =
    // 35 degrees, and a scale halfway from 1 to the ratio 4 / 2, which is 1.5.
    EXPECT_NEAR(into.bones[0].position.x, 6, 1e-5f);
    EXPECT_NEAR(Yaw(into.bones[0].rotation), 35, 1e-3f);
    EXPECT_NEAR(into.bones[0].scale.x, 1.5f, 1e-5f);
    EXPECT_NEAR(into.bones[2].position.x, 5, 1e-6f) << "masked out";
    EXPECT_NEAR(Yaw(into.bones[2].rotation), 20, 1e-3f);
}

TEST(Pose, ModelSpaceChainsEachBoneOntoItsParent) {
    const Skeleton s = Animation::Testing::SmallSkeleton();  // root → spine → {arm_l, arm_r}
    Pose p;
    p.ResetTo(s);
    p.bones[0].position = {0, 1, 0};
    p.bones[0].rotation = Math::AngleAxis(90, {0, 1, 0});  // +z turns toward +x
    p.bones[1].position = {0, 0, 2};
    p.bones[1].scale = Vector3(2);
    p.bones[2].position = {0, 0, 1};  // doubled by the spine's scale
    std::vector<Matrix4> model;
    ModelSpace(s, p, model);
    ASSERT_EQ(model.size(), 4u);
    struct Case {
        size_t bone;
        Vector3 origin;
    };
    // The root's quarter turn sends the spine's 2 along z to 2 along x, at the root's height of 1.
    // The left arm's 1 is doubled to 2 and lands at x = 4; the right arm has no offset and shares
    // the spine's origin.
    const Case cases[] = {{0, {0, 1, 0}}, {1, {2, 1, 0}}, {2, {4, 1, 0}}, {3, {2, 1, 0}}};
    for (const Case& k : cases) {
        // Transforming the point (0, 0, 0) leaves the matrix's translation, which is the bone's
        // origin in model space.
        const Vector4 o = model[k.bone] * Vector4(0, 0, 0, 1);
        EXPECT_NEAR(o.x, k.origin.x, 1e-5f) << k.bone;
        EXPECT_NEAR(o.y, k.origin.y, 1e-5f) << k.bone;
        EXPECT_NEAR(o.z, k.origin.z, 1e-5f) << k.bone;
    }
}
