/*
 * Copies glyph images out of atlas pages into one bitmap, texel for pixel, without scaling. Each
 * quad's texture coordinates give the source corner, and its rectangle gives the target corner and
 * the size to copy.
 */
#include "engine/text/CpuRaster.h"

#include <algorithm>
#include <cmath>

namespace Engine::Text {

AlphaBitmap RasterizeLayout(const TextLayout& layout, const GlyphAtlas& atlas, int width, int height,
                            Vector2 offset) {
    AlphaBitmap bitmap;
    // A negative size counts as 0 and yields an empty bitmap, for which the bounds checks below
    // drop every pixel.
    bitmap.width = std::max(0, width);
    bitmap.height = std::max(0, height);
    bitmap.pixels.assign(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height), 0);
    for (const GlyphQuad& quad : layout.quads) {
        const AtlasPage& page = atlas.Page(quad.page);
        if (page.width == 0) continue;
        // Rounding, not truncating, absorbs float error: on a page 512 wide, 0.25 gives 128, and a
        // product of 127.999 still does.
        const int srcX = static_cast<int>(std::lround(quad.uv.x0 * static_cast<float>(page.width)));
        const int srcY = static_cast<int>(std::lround(quad.uv.y0 * static_cast<float>(page.height)));
        const int dstX = static_cast<int>(std::lround(quad.rect.x0 + offset.x));
        const int dstY = static_cast<int>(std::lround(quad.rect.y0 + offset.y));
        const int w = static_cast<int>(std::lround(quad.rect.Width()));
        const int h = static_cast<int>(std::lround(quad.rect.Height()));
        for (int row = 0; row < h; ++row) {
            const int y = dstY + row;
            const int sy = srcY + row;
            // Source and target are both checked, so a quad partly outside either one is clipped
            // rather than read or written out of range.
            if (y < 0 || y >= bitmap.height || sy < 0 || sy >= page.height) continue;
            for (int col = 0; col < w; ++col) {
                const int x = dstX + col;
                const int sx = srcX + col;
                if (x < 0 || x >= bitmap.width || sx < 0 || sx >= page.width) continue;
                const uint8_t value = page.pixels[static_cast<size_t>(sy) * static_cast<size_t>(page.width) +
                                                  static_cast<size_t>(sx)];
                uint8_t& out = bitmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(bitmap.width) +
                                             static_cast<size_t>(x)];
                // Where quads overlap the stronger coverage stays: 200 followed by 40 remains 200.
                out = std::max(out, value);
            }
        }
    }
    return bitmap;
}

}  // namespace Engine::Text
