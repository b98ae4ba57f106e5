#pragma once
// What the interface draws in one frame: screen-space quads in draw order (back to front).
//
// Pixels have their origin at the top-left of the screen with y down; uvs run 0..1 across the source with
// (0, 0) at its top-left. A quad reads either nothing (a solid colour), a texture of the interface's texture
// library, or a page of the text module's glyph atlas (alpha only: white with the page's coverage).
#include "engine/ui/Geometry.h"

#include <cstdint>
#include <vector>

namespace Engine::UI {

enum class QuadSource : uint8_t { Solid, Texture, GlyphPage };

struct DrawQuad {
    Rect rect;            // pixels
    Rect uv{0, 0, 1, 1};  // part of the source
    QuadSource source = QuadSource::Solid;
    uint32_t texture = 0;     // TextureId for Texture, page index for GlyphPage
    Color color;              // multiplies the source, straight alpha
    Rect clip{0, 0, -1, -1};  // pixels; a negative width means no clipping

    bool Clipped() const { return clip.width >= 0; }
};

struct DrawList {
    std::vector<DrawQuad> quads;
    void Clear() { quads.clear(); }
    size_t Size() const { return quads.size(); }
};

}  // namespace Engine::UI
