#pragma once
// A polyline drawn as a camera-facing ribbon (beams, rays). Points are in the object's local space unless
// `useWorldSpace` is set. The texture runs once along the whole line (u 0..1); move `textureOffset` to
// scroll it.
//
//   {"type": "Engine::Render::LineRenderer", "points": [[0, 0, 0], [0, 0, 10]], "width": 0.05,
//    "color": "#66CCFFFF", "texture": "textures/beam.texture.json", "blend": "Additive"}
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/behaviours/Visual.h"

namespace Engine::Render {

class TextureAsset;

class LineRenderer : public Visual {
    ENGINE_BEHAVIOUR(LineRenderer, Visual)
public:
    std::vector<Vector3> points;
    bool useWorldSpace = false;
    float width = 0.1f;  // metres
    Color color{};
    const TextureAsset* texture = nullptr;
    Vector2 textureOffset{0.0f};
    Vector2 textureScale{1.0f};
    BlendMode blend = BlendMode::AlphaBlend;

    int PointCount() const { return static_cast<int>(points.size()); }
    /// Grows (with copies of the last point, or the origin) or shrinks the point list.
    void SetPointCount(int count);
    /// False when `index` is out of range.
    bool SetPoint(int index, const Vector3& point);
    void SetPoints(std::vector<Vector3> list) { points = std::move(list); }

    /// "_Color" and the other colour names set `color`.
    bool SetColor(std::string_view property, const Color& value) override;
    void AddToFrame(RenderWorld& world, Frame& frame) override;
};

}  // namespace Engine::Render
