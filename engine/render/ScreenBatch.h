#pragma once
// Turns the frame's 2D quads into batched triangles: quads are clipped on the CPU (so a clip rectangle never
// breaks a batch) and consecutive quads that share a texture become one draw.
#include <vector>

#include "engine/render/Frame.h"

namespace Engine::Render {

struct ScreenVertex {
    Vector2 position{0.0f};  // pixels, top-left origin
    Vector2 uv{0.0f};
    Color color{};
};

struct ScreenDraw {
    TextureHandle texture{};
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct ScreenGeometry {
    std::vector<ScreenVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<ScreenDraw> draws;
    void Clear() {
        vertices.clear();
        indices.clear();
        draws.clear();
    }
};

/// Clips `quad` to its clip rectangle; false when nothing is left. The uvs shrink with the rectangle.
bool ClipScreenQuad(const ScreenQuad& quad, Rect& rect, Rect& uv);
void BuildScreenGeometry(std::span<const ScreenQuad> quads, ScreenGeometry& out);

}  // namespace Engine::Render
