/*
 * Software renderer for interface draw lists, with helpers to inspect the result. Rasterize takes
 * the quads in list order, resolves each one's source, cuts its rectangle to the screen and clip,
 * then samples and blends pixel by pixel into the target. RasterImage holds that target as float
 * colours, and At and CountNear read it back afterwards.
 */
#include "engine/ui/CpuRaster.h"

#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

// Negative sizes become zero. The pixel count reads the clamped members, which works because width
// and height are declared before pixels and so are initialised first.
RasterImage::RasterImage(int w, int h, Color clear)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height), {clear.r, clear.g, clear.b, clear.a}) {
}

RgbaFloatPixel RasterImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

int RasterImage::CountNear(Color c, float tolerance) const {
    return CountNear(c, {0, 0, static_cast<float>(width), static_cast<float>(height)}, tolerance);
}

int RasterImage::CountNear(Color c, const Rect& area, float tolerance) const {
    int count = 0;
    // Rounding outwards counts each pixel the area touches, not just those with covered centres: x
    // 1.5 with width 1 gives floor(1.5) = 1 to ceil(2.5) = 3, so columns 1 and 2.
    const int x0 = std::max(0, static_cast<int>(std::floor(area.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(area.y)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(area.x + area.width)));
    const int y1 = std::min(height, static_cast<int>(std::ceil(area.y + area.height)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const RgbaFloatPixel p = At(x, y);
            if (std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance &&
                std::abs(p.b - c.b) <= tolerance)
                ++count;
        }
    return count;
}

namespace {

// Texel at uv (nearest), as 0..1 floats.
RgbaFloatPixel SampleRgba(const RgbaImage& image, float u, float v) {
    // A u of exactly 1 lands one past the end (width 4 gives 4), and the clamp brings it back to
    // texel 3. The image must not be empty, or the clamp's upper bound would be below its lower
    // one; Rasterize skips such images.
    const int x =
        std::clamp(static_cast<int>(std::floor(u * static_cast<float>(image.width))), 0, image.width - 1);
    const int y =
        std::clamp(static_cast<int>(std::floor(v * static_cast<float>(image.height))), 0, image.height - 1);
    const uint8_t* p = image.At(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

RgbaFloatPixel SampleGlyph(const ::Engine::Text::AtlasPage& page, float u, float v) {
    const int x =
        std::clamp(static_cast<int>(std::floor(u * static_cast<float>(page.width))), 0, page.width - 1);
    const int y =
        std::clamp(static_cast<int>(std::floor(v * static_cast<float>(page.height))), 0, page.height - 1);
    const float a =
        page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x)] /
        255.0f;
    // White with the coverage as alpha, so the quad's colour alone decides the colour of the text.
    return {1, 1, 1, a};
}

}  // namespace

void Rasterize(const DrawList& list, TextureLibrary& textures, const ::Engine::Text::GlyphAtlas* atlas,
               RasterImage& target) {
    const Rect screen{0, 0, static_cast<float>(target.width), static_cast<float>(target.height)};
    for (const DrawQuad& q : list.quads) {
        if (q.rect.Empty()) continue;
        const RgbaImage* image = nullptr;
        const ::Engine::Text::AtlasPage* page = nullptr;
        if (q.source == QuadSource::Texture) {
            image = textures.Pixels(q.texture);
            if (!image || image->Empty()) continue;
        } else if (q.source == QuadSource::GlyphPage) {
            if (!atlas || static_cast<int>(q.texture) >= atlas->PageCount()) continue;
            page = &atlas->Page(static_cast<int>(q.texture));
            if (page->width == 0) continue;
        }
        // Cutting to the screen keeps x and y within the target, which the unchecked pixel index
        // below relies on.
        Rect area = q.rect.Intersect(screen);
        // A clip of zero width still counts as a clip and hides the quad; only a negative width
        // turns clipping off.
        if (q.Clipped()) area = area.Intersect(q.clip);
        if (area.Empty()) continue;
        // Pixels whose centres lie in [min, max).
        const int x0 = static_cast<int>(std::ceil(area.x - 0.5f));
        // An edge exactly on a centre belongs to the quad that starts there: at 10.5, ceil(10.0) =
        // 10 is the first row of one quad and the excluded end of the one before, so touching
        // quads never blend a row twice.
        const int y0 = static_cast<int>(std::ceil(area.y - 0.5f));
        const int x1 = static_cast<int>(std::ceil(area.x + area.width - 0.5f));
        const int y1 = static_cast<int>(std::ceil(area.y + area.height - 0.5f));
        for (int y = y0; y < y1; ++y) {
            // Measured against the full rectangle, not the clipped area, so clipping does not
            // shift or squeeze the source. With y 10, height 4 and full uv, row 10 samples at 0.5
            // / 4 = 0.125.
            const float v =
                q.uv.y + q.uv.height * ((static_cast<float>(y) + 0.5f - q.rect.y) / q.rect.height);
            for (int x = x0; x < x1; ++x) {
                const float u =
                    q.uv.x + q.uv.width * ((static_cast<float>(x) + 0.5f - q.rect.x) / q.rect.width);
                RgbaFloatPixel s{1, 1, 1, 1};
                if (image) s = SampleRgba(*image, u, v);
                if (page) s = SampleGlyph(*page, u, v);
                const float a = s.a * q.color.a;
                if (a <= 0) continue;
                RgbaFloatPixel& d = target.pixels[static_cast<size_t>(y) * static_cast<size_t>(target.width) +
                                                  static_cast<size_t>(x)];
                // Half-transparent white over opaque black gives 1 * 0.5 + 0 * 0.5 = 0.5 per
                // channel, and alpha 0.5 + 1 * 0.5 = 1.
                d.r = s.r * q.color.r * a + d.r * (1 - a);
                d.g = s.g * q.color.g * a + d.g * (1 - a);
                d.b = s.b * q.color.b * a + d.b * (1 - a);
                d.a = a + d.a * (1 - a);
            }
        }
    }
}

}  // namespace Engine::UI
