#pragma once
// Axis-aligned rectangles of the interface, used in canvas units (origin bottom-left, y up) and in screen
// pixels (origin top-left, y down) alike: the rectangle itself does not care which way y points.
#include "engine/core/Math.h"

#include <algorithm>

namespace Engine::UI {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    static Rect FromMinMax(Vector2 min, Vector2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Empty() const { return width <= 0 || height <= 0; }
    /// Half-open on the far edges, so two rectangles that touch never both contain a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    /// The overlap; empty (zero size) when they do not overlap.
    Rect Intersect(const Rect& o) const {
        const Vector2 lo = glm::max(Min(), o.Min());
        const Vector2 hi = glm::max(lo, glm::min(Max(), o.Max()));
        return FromMinMax(lo, hi);
    }
    /// Point at normalised coordinates (0, 0) = Min(), (1, 1) = Max().
    Vector2 PointAt(Vector2 t) const { return {x + width * t.x, y + height * t.y}; }

    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Componentwise colour product (tints, group alpha).
inline Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace Engine::UI
