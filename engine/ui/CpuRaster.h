#pragma once
// Draws a draw list into an RGBA buffer on the CPU, so interface tests and tools can look at pixels without
// a GPU. A pixel is covered when its centre lies inside the quad (and its clip); sources are sampled at the
// nearest texel and blended over what is there with straight alpha.
#include "engine/ui/DrawList.h"
#include "engine/ui/Textures.h"

namespace Engine::Text {
class GlyphAtlas;
}

namespace Engine::UI {

struct RgbaFloatPixel {
    float r = 0, g = 0, b = 0, a = 0;
};

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<RgbaFloatPixel> pixels;  // row 0 at the top

    RasterImage() = default;
    RasterImage(int w, int h, Color clear = {0, 0, 0, 1});
    /// Transparent black outside the image.
    RgbaFloatPixel At(int x, int y) const;
    /// Pixels whose colour is within `tolerance` (per channel, alpha ignored) of `c`.
    int CountNear(Color c, float tolerance = 0.02f) const;
    int CountNear(Color c, const Rect& area, float tolerance = 0.02f) const;
};

/// Draws every quad of `list` in order. Texture quads read `textures` (a quad whose texture cannot be read
/// draws nothing); glyph quads read `atlas` (ignored when null).
void Rasterize(const DrawList& list, TextureLibrary& textures, const ::Engine::Text::GlyphAtlas* atlas,
               RasterImage& target);

}  // namespace Engine::UI
