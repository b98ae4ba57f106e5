/*
 * Converts between world, viewport and screen space for a camera and builds its matrices.
 * PixelRectF resolves the viewport against the screen, and aspect, projection and picking all
 * start from that fractional rectangle; only CameraPixelRect rounds it. The ray functions undo the
 * projection directly instead of inverting the matrix, so they must keep the same limits on field
 * of view and near plane as ProjectionMatrix.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

namespace Engine::Render {

namespace {

struct RectF {
    float x, y, w, h;
};

RectF PixelRectF(const Camera& camera, ScreenSize screen) {
    const Viewport& v = camera.viewport;
    const float sw = static_cast<float>(screen.width), sh = static_cast<float>(screen.height);
    RectF r = v.pixels ? RectF{v.x, v.y, v.width, v.height}
                       : RectF{v.x * sw, v.y * sh, v.width * sw, v.height * sh};
    // Each edge is clamped by itself, so a rectangle hanging off the screen is cut, not moved.
    // With x = -10 and width 50 in pixels the result starts at 0 and is 40 wide.
    const float x0 = std::clamp(r.x, 0.0f, sw), y0 = std::clamp(r.y, 0.0f, sh);
    const float x1 = std::clamp(r.x + r.w, 0.0f, sw), y1 = std::clamp(r.y + r.h, 0.0f, sh);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

Vector3 CameraForward(const Camera& camera) {
    return camera.rotation * Vector3(0, 0, 1);
}

PixelRect CameraPixelRect(const Camera& camera, ScreenSize screen) {
    const RectF r = PixelRectF(camera, screen);
    // Edges are rounded instead of sizes, so neighbouring viewports meet without a gap or overlap.
    // Two halves of a 101 pixel screen become 0 to 51 and 51 to 101.
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    return {x0, y0, x1 - x0, y1 - y0};
}

float CameraAspect(const Camera& camera, ScreenSize screen) {
    const RectF r = PixelRectF(camera, screen);
    return (r.w > 0 && r.h > 0) ? r.w / r.h : 1.0f;
}

Matrix4 ViewMatrix(const Camera& camera) {
    const Matrix4 world =
        glm::translate(Matrix4(1.0f), camera.position) * glm::mat4_cast(glm::normalize(camera.rotation));
    return glm::inverse(world);
}

Matrix4 ProjectionMatrix(const Camera& camera, float aspect) {
    const float nearClip = std::max(camera.nearClip, 1e-4f);
    // Far is kept beyond near, because equal planes would make the projection divide by zero.
    const float farClip = std::max(camera.farClip, nearClip * 1.001f);
    const float fov = std::clamp(camera.fieldOfView, 0.01f, 179.0f) * Math::Deg2Rad;
    return glm::perspectiveLH_NO(fov, aspect > 0 ? aspect : 1.0f, nearClip, farClip);
}

Matrix4 ViewProjectionMatrix(const Camera& camera, ScreenSize screen) {
    return ProjectionMatrix(camera, CameraAspect(camera, screen)) * ViewMatrix(camera);
}

Vector3 WorldToViewportPoint(const Camera& camera, ScreenSize screen, const Vector3& world) {
    const Vector4 clip = ViewProjectionMatrix(camera, screen) * Vector4(world, 1.0f);
    const float depth = glm::dot(world - camera.position, CameraForward(camera));
    // A point on the camera's own plane has w near 0; the substitute keeps the division finite.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, depth};
}

Vector3 WorldToScreenPoint(const Camera& camera, ScreenSize screen, const Vector3& world) {
    const RectF r = PixelRectF(camera, screen);
    const Vector3 v = WorldToViewportPoint(camera, screen, world);
    return {r.x + v.x * r.w, r.y + v.y * r.h, v.z};
}

Ray ViewportPointToRay(const Camera& camera, float aspect, const Vector2& viewportPoint) {
    const float tanHalf = std::tan(std::clamp(camera.fieldOfView, 0.01f, 179.0f) * Math::Deg2Rad * 0.5f);
    const Vector3 local((viewportPoint.x * 2.0f - 1.0f) * tanHalf * (aspect > 0 ? aspect : 1.0f),
                        (viewportPoint.y * 2.0f - 1.0f) * tanHalf, 1.0f);
    const Quaternion q = glm::normalize(camera.rotation);
    Ray ray;
    // local has z = 1, so scaling it by the near distance puts the origin on the near plane, even
    // away from the centre of the view.
    ray.origin = camera.position + q * (local * std::max(camera.nearClip, 1e-4f));
    ray.direction = glm::normalize(q * local);
    return ray;
}

Ray ScreenPointToRay(const Camera& camera, ScreenSize screen, const Vector2& screenPoint) {
    const RectF r = PixelRectF(camera, screen);
    // An empty rectangle cannot be divided by, so the ray goes through the middle of the view.
    const Vector2 viewport = (r.w > 0 && r.h > 0)
                                 ? Vector2((screenPoint.x - r.x) / r.w, (screenPoint.y - r.y) / r.h)
                                 : Vector2(0.5f);
    return ViewportPointToRay(camera, CameraAspect(camera, screen), viewport);
}

Vector3 ScreenToWorldPoint(const Camera& camera, ScreenSize screen, const Vector3& screenPoint) {
    const Ray ray = ScreenPointToRay(camera, screen, Vector2(screenPoint));
    // Walk along the ray until the forward distance from the camera equals the requested depth.
    const Vector3 forward = CameraForward(camera);
    const float along = glm::dot(ray.direction, forward);
    // The ray starts on the near plane, so that depth is already covered. Straight ahead with near
    // 0.1 and a requested depth of 10, it walks 9.9.
    const float startDepth = glm::dot(ray.origin - camera.position, forward);
    if (std::fabs(along) < 1e-8f) return ray.origin;
    return ray.GetPoint((screenPoint.z - startDepth) / along);
}

}  // namespace Engine::Render
