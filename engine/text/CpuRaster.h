#pragma once
// Draws a layout's quads into an alpha8 bitmap on the CPU: for previews, tools and tests.
#include "engine/text/GlyphAtlas.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <vector>

namespace Engine::Text {

struct AlphaBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row 0 at the top
    uint8_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

/// Each quad's atlas area copied 1:1 to its pixel rectangle (shifted by `offset`), combined with max;
/// pixels outside the bitmap are dropped.
AlphaBitmap RasterizeLayout(const TextLayout& layout, const GlyphAtlas& atlas, int width, int height,
                            Vector2 offset = {0, 0});

}  // namespace Engine::Text
