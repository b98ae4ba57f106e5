#pragma once
// Where a rectangle sits in its canvas: its own rectangle in local units and the scale-and-offset map from
// local units to canvas units (canvas origin bottom-left, y up). Every recomputation takes a new version
// number, unique across all rectangles, so a child knows its parent moved by comparing one number.
#include "engine/ui/Geometry.h"

#include <cstdint>

namespace Engine::UI {

struct LayoutFrame {
    Rect local;            // relative to the pivot (a canvas root: origin at its bottom-left)
    Vector2 offset{0, 0};  // canvas position of the local origin
    Vector2 scale{1, 1};   // canvas units per local unit (product of the local scales above)
    uint64_t version = 0;

    Vector2 ToCanvas(Vector2 p) const { return offset + scale * p; }
    Vector2 ToLocal(Vector2 canvas) const {
        return {scale.x != 0 ? (canvas.x - offset.x) / scale.x : 0,
                scale.y != 0 ? (canvas.y - offset.y) / scale.y : 0};
    }
    /// The rectangle in canvas units (normalised when a scale is negative).
    Rect CanvasRect() const {
        const Vector2 a = ToCanvas(local.Min());
        const Vector2 b = ToCanvas(local.Max());
        return Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
    }
};

/// A fresh layout version (never 0).
uint64_t NextLayoutVersion();

}  // namespace Engine::UI
