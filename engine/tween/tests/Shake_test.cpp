/*
 * Runs shakes frame by frame and checks the offsets they leave behind: size, fading, rhythm,
 * direction, repeatability, looping and cleanup. The fixture holds one object away from the origin
 * and Record steps its world, whereas PathOf builds a new world for each call so that two runs can
 * be compared from the same beginning. As the paths are random, the tests mostly set bounds and
 * geometric rules; exact comparison is kept for coming home and for equal seeds.
 */
#include "TweenTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Engine;
using namespace Engine::Tween;

namespace {

// camera has to be declared before t, which is initialised through it. home is not zero, so a
// shake that settled at the origin instead of its start would be caught.
struct ShakeTest : TweenTest::WorldFixture {
    GameObject* camera = GameObject::Create("camera");
    Transform& t = camera->GetTransform();
    const Vector3 home{1, 2, 3};

    ShakeTest() { t.SetLocalPosition(home); }

    /// Offsets from home, one per frame, until the shake ends (or `seconds` passed).
    std::vector<Vector3> Record(float seconds) {
        std::vector<Vector3> path;
        for (int i = 0; i < TweenTest::FramesIn(seconds); ++i) {
            // Steps before sampling: path[0] is the offset after one frame, and Record(1) gives 60
            // offsets, the last from the frame in which a one-second shake ends.
            _world->Frame();
            path.push_back(t.LocalPosition() - home);
        }
        return path;
    }
};

/// Offsets sampled from a fresh shake with these parameters.
std::vector<Vector3> PathOf(const ShakeParams& p) {
    World world{{.fixedClock = true}};
    Install(world);
    Transform& t = GameObject::Create("o")->GetTransform();
    ShakePosition(t, p);
    std::vector<Vector3> path;
    for (int i = 0; i < TweenTest::FramesIn(p.duration); ++i) {
        world.Frame();
        // The object has not been moved, so its local position serves as the offset.
        path.push_back(t.LocalPosition());
    }
    return path;
}

// Covers from up to but not including to, which must not exceed the path's size.
float Largest(const std::vector<Vector3>& path, size_t from, size_t to) {
    float m = 0;
    for (size_t i = from; i < to; ++i)
        m = std::max(m, glm::length(path[i]));
    return m;
}

}  // namespace

TEST_F(ShakeTest, StaysWithinItsStrengthAndEndsWhereItBegan) {
    struct Case {
        ShakeMode mode;
        bool fadeOut;
        Vector3 strength;
        float randomness;
    };
    // Axes with zero strength are included on purpose: their limit shrinks to the 1e-5 margin, so
    // they have to stay still.
    const Case cases[] = {
        {ShakeMode::Full, true, {1, 1, 1}, 90},     {ShakeMode::Full, false, {0.5f, 2, 0.1f}, 90},
        {ShakeMode::Harmonic, true, {3, 0, 1}, 45}, {ShakeMode::Harmonic, false, {1, 1, 1}, 180},
        {ShakeMode::Full, true, {0, 0.2f, 0}, 0},
    };
    for (const Case& c : cases) {
        t.SetLocalPosition(home);
        ShakeParams p{.duration = 1,
                      .strength = c.strength,
                      .vibrato = 14,
                      .randomness = c.randomness,
                      .fadeOut = c.fadeOut,
                      .mode = c.mode};
        Handle h = ShakePosition(t, p);
        const auto path = Record(1);
        Vector3 reach{0};
        for (const Vector3& offset : path)
            for (int i = 0; i < 3; ++i) {
                EXPECT_LE(std::fabs(offset[i]), c.strength[i] + 1e-5f) << "axis " << i;
                reach[i] = std::max(reach[i], std::fabs(offset[i]));
            }
        // Without a lower bound a shake that did nothing would pass. A tenth is enough, since
        // random directions may favour the other axes.
        for (int i = 0; i < 3; ++i) {
            if (c.strength[i] > 0) {
                EXPECT_GT(reach[i], 0.1f * c.strength[i]) << "axis " << i << " barely moved";
            }
        }
        EXPECT_FALSE(h.IsActive());
        // Exact, not near: the last offset is zero, so no rounding may be left over.
        EXPECT_EQ(t.LocalPosition(), home);
    }
}

TEST_F(ShakeTest, FadingOutShrinksTheVibrations) {
    ShakePosition(t, {.duration = 1, .strength = Vector3(1), .vibrato = 20, .fadeOut = true});
    const auto faded = Record(1);
    ShakePosition(t, {.duration = 1, .strength = Vector3(1), .vibrato = 20, .fadeOut = false});
    const auto steady = Record(1);
    // Frames 45 to 59 against 0 to 14, the last quarter second against the first.
    EXPECT_LT(Largest(faded, 45, 60), 0.5f * Largest(faded, 0, 15));
    // The window stops at frame 54, before the final way home shrinks the offsets.
    EXPECT_GT(Largest(steady, 40, 55), 0.6f);  // without fading the end still swings wide
}

TEST_F(ShakeTest, VibratoSetsHowOftenTheDirectionFlips) {
    // One axis: each vibration crosses back through the start.
    for (float vibrato : {4.0f, 10.0f}) {
        ShakePosition(t, {.duration = 1, .strength = {1, 0, 0}, .vibrato = vibrato, .fadeOut = false});
        const auto path = Record(1);
        int crossings = 0;
        float side = 0;  // sign of the last offset off the start
        for (const Vector3& offset : path) {
            // An offset of zero has no side. The run 0.2, -0.3, 0, 0.1 counts two crossings, the
            // zero being passed over.
            if (offset.x == 0) continue;
            if (side != 0 && (offset.x > 0) != (side > 0)) ++crossings;
            side = offset.x;
        }
        // `vibrato` turning points per second, the last one the way home.
        EXPECT_EQ(crossings, int(vibrato) - 2) << "vibrato " << vibrato;
    }
}

TEST_F(ShakeTest, NoRandomnessSwingsAlongOneLine) {
    ShakePosition(t, {.duration = 1, .strength = Vector3(1), .vibrato = 10, .randomness = 0});
    const auto path = Record(1);
    const Vector3 first = path[5];
    // The reference must have some length, because a cross product with a vector near zero is near
    // zero for any offset and would prove nothing.
    ASSERT_GT(glm::length(first), 0.05f);
    for (const Vector3& offset : path)
        EXPECT_LT(glm::length(glm::cross(offset, first)), 1e-3f);
}

TEST_F(ShakeTest, HarmonicShakeSwingsInOnePlane) {
    ShakePosition(t, {.duration = 1, .strength = Vector3(1), .vibrato = 12, .mode = ShakeMode::Harmonic});
    const auto path = Record(1);
    Vector3 normal{0};
    // Looks for two offsets that are clearly not parallel; their cross product is the normal of
    // the plane. The inner break leaves one loop, and the outer one stops because normal is no
    // longer zero.
    for (size_t i = 0; i < path.size() && normal == Vector3(0); ++i)
        for (size_t j = i + 1; j < path.size(); ++j) {
            const Vector3 n = glm::cross(path[i], path[j]);
            if (glm::length(n) > 0.05f) {
                normal = glm::normalize(n);
                break;
            }
        }
    ASSERT_NE(normal, Vector3(0));
    // A zero dot product with the normal means that the offset lies in the plane.
    for (const Vector3& offset : path)
        EXPECT_NEAR(glm::dot(offset, normal), 0, 1e-3f);
}

TEST(Shake, SeedsRepeatAndDiffer) {
    const ShakeParams p{.duration = 0.5f, .strength = Vector3(1), .seed = 42};
    ShakeParams other = p;
    other.seed = 43;
    EXPECT_EQ(PathOf(p), PathOf(p));
    EXPECT_NE(PathOf(p), PathOf(other));
}

TEST_F(ShakeTest, EndlessRestartShakesDifferentlyEachLoop) {
    Handle h = ShakePosition(t, {.duration = 0.5f, .strength = Vector3(1), .vibrato = 10}).SetLoops(-1);
    const auto first = Record(0.5f);
    const auto second = Record(0.5f);
    // At 60 frames a second the loop boundary falls on the 30th frame, the last one recorded.
    EXPECT_EQ(first.back(), Vector3(0));  // each loop comes home
    EXPECT_NE(first, second);
    EXPECT_TRUE(h.IsActive());
    h.Kill();
}

TEST_F(ShakeTest, RotationShakeStaysWithinItsAnglesAndSettlesBack) {
    const Quaternion start = Math::Euler({10, 30, 0});
    t.SetLocalRotation(start);
    ShakeRotation(t, {.duration = 0.6f, .strength = {3, 3, 0}, .vibrato = 20, .randomness = 90});
    float widest = 0;
    for (int i = 0; i < TweenTest::FramesIn(0.6f); ++i) {
        _world->Frame();
        // q and -q are the same rotation, hence fabs; min keeps acos within its domain when
        // rounding lifts the dot product above 1. The angle between the two rotations is twice the
        // arc cosine.
        const float d = std::min(1.0f, std::fabs(glm::dot(t.LocalRotation(), start)));
        widest = std::max(widest, 2 * std::acos(d) * Math::Rad2Deg);
    }
    EXPECT_GT(widest, 0.5f);
    // The square root of 9 + 9, about 4.24 degrees.
    EXPECT_LE(widest, std::sqrt(18.0f) + 1e-2f);  // |(3, 3, 0)| degrees at most
    // Allows about 0.16 degrees of rounding, as 2 * acos(1 - 1e-6) is about 0.0028 radians.
    EXPECT_GT(std::fabs(glm::dot(t.LocalRotation(), start)), 1 - 1e-6f);
    EXPECT_EQ(t.LocalPosition(), home);
}

TEST_F(ShakeTest, ShakeOfADestroyedCameraIsDropped) {
    // Both tweens are endless, so only the destroyed object can bring the count to zero. The
    // second one does not touch the camera and depends on BindTo alone.
    ShakeRotation(t, {.duration = 1}).SetLoops(-1);
    Value<float>([] { return 60.0f; }, [](float) {}, 55, 0.2f).SetLoops(-1, LoopMode::Yoyo).BindTo(*camera);
    Run(0.3f);
    Destroy(camera);
    Run(0.5f);
    EXPECT_EQ(tweens.Count(), 0u);
}
