#pragma once
// Cameras and their maths, usable without a GPU.
//
// Screen points are in pixels with (0, 0) at the bottom-left of the screen and y up; viewport points are
// 0..1 across the camera's own rectangle, (0, 0) bottom-left. Depth (the z of a screen or viewport point) is
// the distance in world units along the camera's forward axis. The camera looks along its local +z.
#include <cstdint>

#include "engine/core/Math.h"

namespace Engine::Render {

enum class ClearMode : uint8_t {
    Color,      // clear colour and depth
    DepthOnly,  // keep what earlier cameras drew, clear depth (a weapon camera over the world camera)
    Nothing,
};

/// Rectangle of the screen a camera draws to: fractions of the screen (default) or pixels, bottom-left
/// origin.
struct Viewport {
    float x = 0, y = 0, width = 1, height = 1;
    bool pixels = false;
};

struct Camera {
    Vector3 position{0.0f};
    Quaternion rotation = glm::identity<Quaternion>();
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    ClearMode clear = ClearMode::Color;
    Color clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;  // cameras draw in increasing depth order
    Viewport viewport{};
    uint32_t cullingMask = ~0u;  // draws objects whose layer bits intersect this mask
};

struct ScreenSize {
    int width = 0;
    int height = 0;
};

/// Integer pixel rectangle, bottom-left origin.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0, 0, 1};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

Vector3 CameraForward(const Camera& camera);
/// The camera's rectangle in pixels, clamped to the screen.
PixelRect CameraPixelRect(const Camera& camera, ScreenSize screen);
/// Width / height of the camera's rectangle (1 when it is empty).
float CameraAspect(const Camera& camera, ScreenSize screen);

Matrix4 ViewMatrix(const Camera& camera);
Matrix4 ProjectionMatrix(const Camera& camera, float aspect);
Matrix4 ViewProjectionMatrix(const Camera& camera, ScreenSize screen);

/// (pixel x, pixel y, depth). Points behind the camera get a negative depth (x and y are then mirrored).
Vector3 WorldToScreenPoint(const Camera& camera, ScreenSize screen, const Vector3& world);
Vector3 WorldToViewportPoint(const Camera& camera, ScreenSize screen, const Vector3& world);
/// World point at screen pixel (x, y) and depth z along the camera's forward axis.
Vector3 ScreenToWorldPoint(const Camera& camera, ScreenSize screen, const Vector3& screenPoint);
/// Ray from the near plane through a screen pixel.
Ray ScreenPointToRay(const Camera& camera, ScreenSize screen, const Vector2& screenPoint);
/// Ray from the near plane through a viewport point; needs only the aspect of the camera's rectangle.
Ray ViewportPointToRay(const Camera& camera, float aspect, const Vector2& viewportPoint);

}  // namespace Engine::Render
