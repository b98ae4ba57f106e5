/*
 * Packs rectangles into square one-byte-per-pixel pages and records what changed, so a renderer
 * can upload just that part. Allocate reserves an area and Write fills it, growing the page's
 * dirty rectangle and bumping its version; ClearDirty resets the rectangle once the upload is
 * done. Slots name their page by index, so they stay usable while pages are appended and go stale
 * on Clear.
 */
#include "engine/text/GlyphAtlas.h"

#include "engine/core/Log.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstring>

namespace Engine::Text {

// The packer keeps pointers into itself, so each page stays at one address.
struct GlyphAtlas::PageState {
    AtlasPage page;
    stbrp_context packer{};
    std::vector<stbrp_node> nodes;
    // One packer node per pixel column is what stb_rect_pack needs to place widths exactly; with
    // fewer nodes it rounds widths up.
    explicit PageState(int size) : nodes(static_cast<size_t>(size)) {
        page.width = size;
        page.height = size;
        page.pixels.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 0);
        stbrp_init_target(&packer, size, size, nodes.data(), static_cast<int>(nodes.size()));
    }
};

GlyphAtlas::GlyphAtlas(int pageSize, int padding)
    : _pageSize(std::clamp(pageSize, 16, 8192)), _padding(std::clamp(padding, 0, 16)) {}

GlyphAtlas::~GlyphAtlas() = default;
GlyphAtlas::GlyphAtlas(GlyphAtlas&&) noexcept = default;
GlyphAtlas& GlyphAtlas::operator=(GlyphAtlas&&) noexcept = default;

std::optional<AtlasSlot> GlyphAtlas::Allocate(int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    // Each packed area carries its padding on the top and left, so the pixels of two neighbours (and
    // of a neighbour and the page edge) are always `padding` apart.
    const int paddedW = width + _padding;
    const int paddedH = height + _padding;
    if (paddedW > _pageSize || paddedH > _pageSize) {
        Log::Error("Text: a {}x{} glyph does not fit an atlas page of {}x{}", width, height, _pageSize,
                   _pageSize);
        return std::nullopt;
    }
    auto tryPage = [&](int index) -> std::optional<AtlasSlot> {
        PageState& state = *_pages[static_cast<size_t>(index)];
        stbrp_rect rect{};
        rect.w = paddedW;
        rect.h = paddedH;
        if (!stbrp_pack_rects(&state.packer, &rect, 1) || !rect.was_packed) return std::nullopt;
        // The packed corner includes the padding, so the usable area starts past it: with padding
        // 1, a 10x12 glyph packs as 11x13, and a corner at (0, 0) gives a 10x12 slot at (1, 1).
        return AtlasSlot{index, PixelRect{rect.x + _padding, rect.y + _padding, width, height}};
    };
    for (int i = 0; i < PageCount(); ++i) {
        if (auto slot = tryPage(i)) return slot;
    }
    auto state = std::make_unique<PageState>(_pageSize);
    _pages.push_back(std::move(state));
    // Sure to fit: the size check above has shown that the padded area is no larger than an empty
    // page.
    return tryPage(PageCount() - 1);
}

void GlyphAtlas::Write(const AtlasSlot& slot, const uint8_t* source, int pitch) {
    if (slot.page < 0 || slot.page >= PageCount() || slot.rect.Empty() || !source) return;
    AtlasPage& page = _pages[static_cast<size_t>(slot.page)]->page;
    const PixelRect& r = slot.rect;
    // Both checks come before any change, so a rejected write leaves the version and the dirty
    // area alone.
    if (r.x < 0 || r.y < 0 || r.x + r.width > page.width || r.y + r.height > page.height) return;
    for (int row = 0; row < r.height; ++row) {
        const uint8_t* from = source + static_cast<ptrdiff_t>(row) * pitch;
        uint8_t* to = page.pixels.data() + static_cast<size_t>(r.y + row) * static_cast<size_t>(page.width) +
                      static_cast<size_t>(r.x);
        std::memcpy(to, from, static_cast<size_t>(r.width));
    }
    ++page.version;
    if (page.dirty.Empty()) {
        page.dirty = r;
    } else {
        // Grows the dirty area to the bounding box of both, which may take in unchanged pixels:
        // 10x12 at (1, 1) and 8x9 at (12, 1) give 19x12 at (1, 1).
        const int x0 = std::min(page.dirty.x, r.x);
        const int y0 = std::min(page.dirty.y, r.y);
        const int x1 = std::max(page.dirty.x + page.dirty.width, r.x + r.width);
        const int y1 = std::max(page.dirty.y + page.dirty.height, r.y + r.height);
        page.dirty = PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
}

const AtlasPage& GlyphAtlas::Page(int index) const {
    static const AtlasPage empty;
    if (index < 0 || index >= PageCount()) return empty;
    return _pages[static_cast<size_t>(index)]->page;
}

void GlyphAtlas::ClearDirty(int index) {
    if (index < 0 || index >= PageCount()) return;
    _pages[static_cast<size_t>(index)]->page.dirty = PixelRect{};
}

void GlyphAtlas::Clear() {
    _pages.clear();
}

}  // namespace Engine::Text
