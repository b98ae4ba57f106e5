#pragma once
// Turns the frame's 2D quads into batched triangles: quads are clipped on the CPU (so a clip rectangle never
// breaks a batch), and a quad joins an earlier draw of its texture when nothing between covers it.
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
    // Kept between frames so batching allocates nothing once warm.
    std::vector<Rect> scratchAreas;
    std::vector<std::vector<uint32_t>> scratchBatches;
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
