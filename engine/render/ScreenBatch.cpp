#include "engine/render/ScreenBatch.h"

#include <algorithm>

namespace Engine::Render {

bool ClipScreenQuad(const ScreenQuad& quad, Rect& rect, Rect& uv) {
    rect = quad.rect;
    uv = quad.uv;
    if (rect.width <= 0 || rect.height <= 0) return false;
    if (quad.clip.width < 0) return true;
    const float x0 = std::max(rect.x, quad.clip.x), y0 = std::max(rect.y, quad.clip.y);
    const float x1 = std::min(rect.x + rect.width, quad.clip.x + quad.clip.width);
    const float y1 = std::min(rect.y + rect.height, quad.clip.y + quad.clip.height);
    if (x1 <= x0 || y1 <= y0) return false;
    const float su = quad.uv.width / rect.width, sv = quad.uv.height / rect.height;
    uv = {quad.uv.x + (x0 - rect.x) * su, quad.uv.y + (y0 - rect.y) * sv, (x1 - x0) * su, (y1 - y0) * sv};
    rect = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

void BuildScreenGeometry(std::span<const ScreenQuad> quads, ScreenGeometry& out) {
    out.Clear();
    for (const ScreenQuad& quad : quads) {
        Rect r, uv;
        if (!ClipScreenQuad(quad, r, uv)) continue;
        if (out.draws.empty() || out.draws.back().texture != quad.texture)
            out.draws.push_back({quad.texture, static_cast<uint32_t>(out.indices.size()), 0});
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({{r.x, r.y}, {uv.x, uv.y}, quad.color});
        out.vertices.push_back({{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, quad.color});
        out.vertices.push_back(
            {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, quad.color});
        out.vertices.push_back({{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, quad.color});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        out.draws.back().indexCount += 6;
    }
}

}  // namespace Engine::Render
