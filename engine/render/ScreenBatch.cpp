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

namespace {

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

Rect Union(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// How far back a quad may look for a draw of its texture; beyond that it starts a new one.
constexpr size_t kLookBack = 16;

}  // namespace

void BuildScreenGeometry(std::span<const ScreenQuad> quads, ScreenGeometry& out) {
    out.Clear();
    // A quad joins the latest draw of its texture when nothing drawn after that draw covers any of its
    // pixels: the picture is the same, and a label's bar and text over many name plates become two draws
    // instead of two per plate. Each draw's area is the box round its quads.
    std::vector<Rect>& areas = out.scratchAreas;
    std::vector<std::vector<uint32_t>>& batches = out.scratchBatches;
    areas.clear();
    for (const ScreenQuad& quad : quads) {
        Rect r, uv;
        if (!ClipScreenQuad(quad, r, uv)) continue;
        const size_t used = out.draws.size();
        size_t into = used;
        for (size_t back = 0; back < std::min(used, kLookBack); ++back) {
            const size_t i = used - 1 - back;
            if (out.draws[i].texture == quad.texture) {
                into = i;
                break;
            }
            if (Overlap(areas[i], r)) break;
        }
        if (into == used) {
            out.draws.push_back({quad.texture, 0, 0});
            areas.push_back(r);
            if (batches.size() <= used) batches.emplace_back();
            batches[used].clear();
        } else {
            areas[into] = Union(areas[into], r);
        }
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back({{r.x, r.y}, {uv.x, uv.y}, quad.color});
        out.vertices.push_back({{r.x + r.width, r.y}, {uv.x + uv.width, uv.y}, quad.color});
        out.vertices.push_back(
            {{r.x + r.width, r.y + r.height}, {uv.x + uv.width, uv.y + uv.height}, quad.color});
        out.vertices.push_back({{r.x, r.y + r.height}, {uv.x, uv.y + uv.height}, quad.color});
        batches[into].insert(batches[into].end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    for (size_t i = 0; i < out.draws.size(); ++i) {
        out.draws[i].firstIndex = static_cast<uint32_t>(out.indices.size());
        out.draws[i].indexCount = static_cast<uint32_t>(batches[i].size());
        out.indices.insert(out.indices.end(), batches[i].begin(), batches[i].end());
    }
}

}  // namespace Engine::Render
