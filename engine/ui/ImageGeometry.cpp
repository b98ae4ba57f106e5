/*
 * Cuts an image's rectangle into quads and gives each the matching piece of the uv area. AddQuad
 * does the appending to the draw list; AddSliced lays a three by three grid, and AddFilled chooses
 * the whole rectangle, one bar or a radial sweep. Partial fills take their uv from their position
 * within the full rectangle, so a fill reveals the picture and does not squeeze it. No state is
 * kept between calls.
 */
#include "engine/ui/ImageGeometry.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {

// The uv rectangle matching a sub-rectangle `part` of `rect`.
Rect UvOf(const Rect& rect, const Rect& uv, const Rect& part) {
    // Divides by the size of rect, so rect must not be empty; AddFilled returns early for that. A
    // part starting 50 into a width of 200, with uv.x 0.5 and uv.width 0.4, starts at u 0.6.
    const float u0 = uv.x + uv.width * ((part.x - rect.x) / rect.width);
    const float v0 = uv.y + uv.height * ((part.y - rect.y) / rect.height);
    return {u0, v0, uv.width * (part.width / rect.width), uv.height * (part.height / rect.height)};
}

void AddPart(const DrawQuad& style, const Rect& rect, const Rect& uv, const Rect& part, DrawList& out) {
    if (part.width <= 0 || part.height <= 0) return;
    AddQuad(style, part, UvOf(rect, uv, part), out);
}

constexpr float kDegrees = 360.0f;

// t (up, -1..1 across the half height) where the ray at clockwise-from-top angle `a` crosses column u.
float RayT(float u, float degrees) {
    // Angles live in a space where both half sizes are 1, so 45 degrees points at the corner even
    // when the rectangle is not square. The ray runs along (sin, cos) and reaches column u at
    // height u * cos / sin.
    const float r = degrees * Math::Deg2Rad;
    const float s = std::sin(r);
    const float c = std::cos(r);
    // At 0, 180 and 360 degrees the ray is vertical and crosses no column; the huge value keeps
    // the right sign and the caller clamps it to the edge.
    if (std::abs(s) < 1e-6f) return c > 0 ? 1e9f : -1e9f;
    return u * c / s;
}

void AddRadial(const DrawQuad& style, const Rect& rect, const Rect& uv, FillOrigin origin, float amount,
               bool clockwise, DrawList& out) {
    const float sweep = amount * kDegrees;
    float start = 0;
    switch (origin) {
        case FillOrigin::Top:
            start = 0;
            break;
        case FillOrigin::Right:
            start = 90;
            break;
        case FillOrigin::Bottom:
            start = 180;
            break;
        case FillOrigin::Left:
            start = 270;
            break;
    }
    // A counter-clockwise sweep is the clockwise arc that ends at the start side, so the code
    // below handles one direction only.
    float a0 = clockwise ? start : start - sweep;
    // The two added turns keep fmod's argument positive. Top, counter-clockwise, amount 0.25: 0 -
    // 90 becomes 630, then 270.
    a0 = std::fmod(a0 + 2 * kDegrees, kDegrees);
    // The arc as at most two intervals inside 0..360.
    struct Interval {
        float lo, hi;
    };
    // The second interval holds what wraps past the top and is empty otherwise. Left, clockwise,
    // amount 0.5 gives 270..360 and 0..90.
    Interval arcs[2] = {{a0, std::min(a0 + sweep, kDegrees)}, {0, std::max(0.0f, a0 + sweep - kDegrees)}};

    const Vector2 c = rect.Center();
    const float halfW = rect.width * 0.5f;
    const float halfH = rect.height * 0.5f;
    // Quarters clockwise from the top: top-right, bottom-right, bottom-left, top-left.
    for (int q = 0; q < 4; ++q) {
        const float qlo = static_cast<float>(q) * 90.0f;
        const float qhi = qlo + 90.0f;
        // Each of the two arcs adds at most one part, so two slots are enough.
        Interval parts[2];
        int count = 0;
        bool full = false;
        for (const Interval& arc : arcs) {
            const float lo = std::max(arc.lo, qlo);
            const float hi = std::min(arc.hi, qhi);
            // Drops arcs that merely touch this quarter's boundary.
            if (hi - lo <= 1e-4f) continue;
            if (hi - lo >= 90.0f - 1e-4f) full = true;
            parts[count++] = {lo, hi};
        }
        if (count == 0) continue;
        const bool right = q < 2;
        const bool top = q == 0 || q == 3;
        const Rect quarter{right ? c.x : rect.x, top ? rect.y : c.y, halfW, halfH};
        if (full) {
            AddPart(style, rect, uv, quarter, out);
            continue;
        }
        // Pixel-wide columns; in a quarter the angle changes monotonically down a column, so each part of
        // the arc covers one span of it.
        const float tLo = top ? 0.0f : -1.0f;
        const float tHi = top ? 1.0f : 0.0f;
        // The last column may be narrower: a half width of 10.5 gives ten columns of 1 and one of
        // 0.5. The small margin prevents an extra sliver from rounding.
        for (float x = quarter.x; x < quarter.x + quarter.width - 1e-4f; x += 1.0f) {
            const float w = std::min(1.0f, quarter.x + quarter.width - x);
            // Sampled at the column's middle, -1..1 across the rectangle.
            const float u = (x + w * 0.5f - c.x) / halfW;
            for (int i = 0; i < count; ++i) {
                float t0 = std::clamp(RayT(u, parts[i].lo), tLo, tHi);
                float t1 = std::clamp(RayT(u, parts[i].hi), tLo, tHi);
                // Going clockwise, t falls on the right half and rises on the left, so the two
                // ends may arrive in either order.
                if (t0 > t1) std::swap(t0, t1);
                if (t1 - t0 <= 1e-6f) continue;
                // t grows upward while y grows downward, so the larger t is the top edge.
                const float yTop = c.y - t1 * halfH;
                const float yBottom = c.y - t0 * halfH;
                AddPart(style, rect, uv, {x, yTop, w, yBottom - yTop}, out);
            }
        }
    }
}

}  // namespace

void AddQuad(const DrawQuad& style, const Rect& rect, const Rect& uv, DrawList& out) {
    DrawQuad q = style;
    q.rect = rect;
    q.uv = uv;
    out.quads.push_back(q);
}

void AddSliced(const DrawQuad& style, const Rect& rect, const Rect& uv, Vector4 border, Vector4 borderUv,
               DrawList& out) {
    if (rect.Empty()) return;
    // Shrink the borders when the rectangle cannot hold them.
    const float sx = border.x + border.z > rect.width ? rect.width / (border.x + border.z) : 1.0f;
    const float sy = border.y + border.w > rect.height ? rect.height / (border.y + border.w) : 1.0f;
    const float left = border.x * sx, right = border.z * sx;
    const float bottom = border.y * sy, top = border.w * sy;
    const float xs[4] = {rect.x, rect.x + left, rect.x + rect.width - right, rect.x + rect.width};
    // Rows run from the top down, so the top border (w) comes before the bottom one (y), here and
    // in vs.
    const float ys[4] = {rect.y, rect.y + top, rect.y + rect.height - bottom, rect.y + rect.height};
    const float us[4] = {uv.x, uv.x + borderUv.x, uv.x + uv.width - borderUv.z, uv.x + uv.width};
    const float vs[4] = {uv.y, uv.y + borderUv.w, uv.y + uv.height - borderUv.y, uv.y + uv.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect part{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // A side without a border has a zero-sized row or column, so fewer than nine quads may
            // come out.
            if (part.width <= 0 || part.height <= 0) continue;
            AddQuad(style, part, {us[col], vs[row], us[col + 1] - us[col], vs[row + 1] - vs[row]}, out);
        }
}

void AddFilled(const DrawQuad& style, const Rect& rect, const Rect& uv, FillMethod method, FillOrigin origin,
               float amount, bool clockwise, DrawList& out) {
    if (rect.Empty()) return;
    amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    // A full amount needs no cutting whatever the method, so AddRadial sees only amounts strictly
    // between 0 and 1.
    if (method == FillMethod::None || amount >= 1.0f) {
        AddQuad(style, rect, uv, out);
        return;
    }
    if (amount <= 0) return;
    switch (method) {
        case FillMethod::Horizontal: {
            const float w = rect.width * amount;
            // Filling from the right keeps the right edge fixed: x 10, width 200, amount 0.25
            // gives a bar 50 wide at x 160.
            const float x = origin == FillOrigin::Right ? rect.x + rect.width - w : rect.x;
            AddPart(style, rect, uv, {x, rect.y, w, rect.height}, out);
            break;
        }
        case FillMethod::Vertical: {
            const float h = rect.height * amount;
            const float y = origin == FillOrigin::Top ? rect.y : rect.y + rect.height - h;
            AddPart(style, rect, uv, {rect.x, y, rect.width, h}, out);
            break;
        }
        case FillMethod::Radial360:
            AddRadial(style, rect, uv, origin, amount, clockwise, out);
            break;
        case FillMethod::None:
            break;
    }
}

Rect FitAspect(const Rect& rect, float aspect) {
    if (aspect <= 0 || rect.Empty()) return rect;
    Rect r = rect;
    // Too wide for the aspect, so the height stays and the width shrinks: 200 by 100 at aspect 1
    // becomes 100 by 100, moved right by 50.
    if (rect.width / rect.height > aspect) {
        r.width = rect.height * aspect;
        r.x = rect.x + (rect.width - r.width) * 0.5f;
    } else {
        r.height = rect.width / aspect;
        r.y = rect.y + (rect.height - r.height) * 0.5f;
    }
    return r;
}

}  // namespace Engine::UI
