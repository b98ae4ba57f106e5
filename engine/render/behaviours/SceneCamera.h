#pragma once
// A camera on a scene object: it looks along its object's forward axis from the object's world position.
//
//   {"type": "Engine::Render::SceneCamera", "fieldOfView": 70, "nearClip": 0.1, "farClip": 300,
//    "clearMode": "Color", "backgroundColor": "#87B5E0FF", "depth": 0, "viewport": [0, 0, 1, 1],
//    "cullingMask": 4294967295, "isMain": true}
//
// Screen points are pixels of the drawn image with (0, 0) at the bottom-left and y up; viewport points run
// 0..1 across the camera's own rectangle. Without a render world the screen is taken as 1280 x 720.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"

namespace Engine::Render {

class SceneCamera : public Behaviour {
    ENGINE_BEHAVIOUR(SceneCamera, Behaviour)
public:
    /// The first active and enabled camera marked main, in scene and hierarchy order. The answer is kept
    /// until that camera is destroyed, deactivated, disabled or unmarked, then looked up again. Null when
    /// there is none.
    static SceneCamera* Main();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.1f;
    float farClip = 1000.0f;
    ClearMode clearMode = ClearMode::Color;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int depth = 0;                 // cameras draw in increasing depth order
    Vector4 viewport{0, 0, 1, 1};  // x, y, width, height as fractions of the screen, bottom-left origin
    uint32_t cullingMask = ~0u;    // draws objects whose layer bit is in the mask
    bool isMain = true;

    /// The camera as the renderer sees it, posed by the object's world transform.
    Camera ToCamera() const;
    /// Size of the screen the camera draws on, in pixels.
    static ScreenSize Screen();

    /// The camera's rectangle in pixels.
    PixelRect GetPixelRect() const;
    int PixelWidth() const { return GetPixelRect().width; }
    int PixelHeight() const { return GetPixelRect().height; }
    float Aspect() const;

    /// (pixel x, pixel y, depth along the view axis); points behind the camera have a negative depth.
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    /// The world point at a screen pixel and a depth (z) along the view axis.
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Ray ScreenPointToRay(const Vector2& screenPoint) const;
    Ray ViewportPointToRay(const Vector2& viewportPoint) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::Render
