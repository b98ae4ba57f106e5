/*
 * Checks the conversions between world, screen and viewport space on an 800 by 600 screen. Most
 * tests build their camera through one helper that fixes a 60 degree field of view and clip planes
 * at 0.3 and 500, then compare the results with values worked out by hand or send a point there
 * and back. The expected numbers depend on the screen size and on those shared camera values, so
 * changing either means working them out again.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

constexpr ScreenSize kScreen{800, 600};

Camera CameraAt(const Vector3& position, const Vector3& euler = {0, 0, 0}) {
    Camera c;
    c.position = position;
    c.rotation = Math::Euler(euler);
    c.fieldOfView = 60;
    // RayStartsOnTheNearPlane expects this same 0.3 as the z of its ray origin.
    c.nearClip = 0.3f;
    c.farClip = 500;
    return c;
}

void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(CameraMath, PointAheadLandsAtScreenCentreWithItsForwardDistance) {
    const Camera c = CameraAt({1, 2, 3}, {0, 90, 0});  // yaw 90: looking along +x
    const Vector3 s = WorldToScreenPoint(c, kScreen, {11, 2, 3});
    EXPECT_NEAR(s.x, 400, 1e-2);
    EXPECT_NEAR(s.y, 300, 1e-2);
    // The z of a screen point is the distance along the view axis in world units, here 11 - 1 =
    // 10, not a 0 to 1 depth.
    EXPECT_NEAR(s.z, 10, 1e-4);
}

TEST(CameraMath, LeftHandedAxesMapRightAndUpOnScreen) {
    const Camera c = CameraAt({0, 0, 0});
    const Vector3 right = WorldToScreenPoint(c, kScreen, {1, 0, 5});
    const Vector3 up = WorldToScreenPoint(c, kScreen, {0, 1, 5});
    EXPECT_GT(right.x, 400);
    EXPECT_NEAR(right.y, 300, 1e-3);
    EXPECT_GT(up.y, 300);  // screen y grows upward
    EXPECT_NEAR(up.x, 400, 1e-3);
}

TEST(CameraMath, VerticalFieldOfViewReachesTheTopEdge) {
    const Camera c = CameraAt({0, 0, 0});
    // At distance d the top edge is d * tan(30 degrees) above the axis.
    const float d = 10;
    // With d = 10 the point is 10 * 0.577 = 5.77 up, exactly on the upper frustum plane, so it
    // lands on y = 600.
    const Vector3 top = WorldToScreenPoint(c, kScreen, {0, d * std::tan(30 * Math::Deg2Rad), d});
    EXPECT_NEAR(top.y, 600, 0.05);
    const Vector3 side =
        WorldToScreenPoint(c, kScreen, {d * std::tan(30 * Math::Deg2Rad) * 800 / 600.0f, 0, d});
    // The horizontal half extent is the vertical one times the aspect: 5.77 * 800 / 600 = 7.70
    // reaches x = 800.
    EXPECT_NEAR(side.x, 800, 0.05);
}

TEST(CameraMath, PointBehindHasNegativeDepth) {
    const Camera c = CameraAt({0, 0, 0});
    // Dividing by a negative distance still gives finite x and y, so the sign of z is what tells a
    // caller that the point is behind the camera.
    EXPECT_LT(WorldToScreenPoint(c, kScreen, {0.5f, 0.2f, -4}).z, 0);
}

TEST(CameraMath, ScreenRayRoundTripsWorldPoints) {
    struct Case {
        Vector3 camera, euler, world;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1, -2, 7}},
        {{3, 1, -2}, {20, 45, 0}, {6, -1, 4}},
        {{-5, 4, 9}, {-30, 200, 15}, {-7, 2, 0}},
    };
    for (const Case& k : cases) {
        const Camera c = CameraAt(k.camera, k.euler);
        const Vector3 s = WorldToScreenPoint(c, kScreen, k.world);
        ASSERT_GT(s.z, 0);
        const Ray ray = ScreenPointToRay(c, kScreen, {s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5);
        // The ray passes through the world point.
        const Vector3 toPoint = k.world - ray.origin;
        // The direction has unit length, so this dot product is the distance from the ray's origin
        // to the point's foot on the ray.
        const float along = glm::dot(toPoint, ray.direction);
        ExpectVec(ray.GetPoint(along), k.world, 2e-3f);
        // s.z still holds the forward distance, which is all the inverse needs besides x and y.
        ExpectVec(ScreenToWorldPoint(c, kScreen, s), k.world, 2e-3f);
    }
}

TEST(CameraMath, RayStartsOnTheNearPlane) {
    const Camera c = CameraAt({0, 0, 0});
    const Ray ray = ScreenPointToRay(c, kScreen, {400, 300});
    ExpectVec(ray.origin, {0, 0, 0.3f});
    ExpectVec(ray.direction, {0, 0, 1});
}

TEST(CameraMath, ViewportRectangleShiftsScreenPoints) {
    Camera c = CameraAt({0, 0, 0});
    c.viewport = {0.5f, 0, 0.5f, 1};  // right half
    EXPECT_EQ(CameraPixelRect(c, kScreen), (PixelRect{400, 0, 400, 600}));
    const Vector3 s = WorldToScreenPoint(c, kScreen, {0, 0, 5});
    // The middle of the right half is 400 + 400 / 2 = 600.
    EXPECT_NEAR(s.x, 600, 1e-3);
    const Ray ray = ScreenPointToRay(c, kScreen, {600, 300});
    ExpectVec(ray.direction, {0, 0, 1});
    // Viewport points are relative to the camera's own rectangle.
    const Ray vp = ViewportPointToRay(c, CameraAspect(c, kScreen), {0.5f, 0.5f});
    ExpectVec(vp.direction, {0, 0, 1});
}

TEST(CameraMath, PixelViewportIsClampedToTheScreen) {
    Camera c;
    c.viewport = {700, 500, 300, 300, true};
    // 700 + 300 runs past 800 and 500 + 300 past 600, so both sides are cut to the 100 pixels that
    // remain.
    EXPECT_EQ(CameraPixelRect(c, kScreen), (PixelRect{700, 500, 100, 100}));
    c.viewport = {900, 0, 100, 100, true};
    EXPECT_EQ(CameraPixelRect(c, kScreen).width, 0);
    // A rectangle with no width has no usable ratio; the aspect falls back to 1 so that a
    // projection can still be built.
    EXPECT_FLOAT_EQ(CameraAspect(c, kScreen), 1.0f);
}

TEST(CameraMath, ViewportPointOfAWorldPoint) {
    const Camera c = CameraAt({0, 0, 0});
    const Vector3 v = WorldToViewportPoint(c, kScreen, {0, 0, 8});
    EXPECT_NEAR(v.x, 0.5f, 1e-5);
    EXPECT_NEAR(v.y, 0.5f, 1e-5);
    EXPECT_NEAR(v.z, 8, 1e-5);
}
