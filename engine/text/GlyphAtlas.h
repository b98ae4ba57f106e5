#pragma once
// Alpha8 atlas pages with rectangle packing. Each page keeps a version counter and the rectangle
// written since the renderer last uploaded it; when no page has room, a new page opens.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Engine::Text {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

struct AtlasPage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height bytes, row 0 at the top (v = 0)
    uint64_t version = 0;         // bumped on every write
    PixelRect dirty;              // union of writes since the last ClearDirty; empty when clean
};

/// Where a packed rectangle landed.
struct AtlasSlot {
    int page = -1;
    PixelRect rect;
};

class GlyphAtlas {
public:
    /// `padding` empty pixels keep neighbours apart so filtered sampling does not bleed.
    explicit GlyphAtlas(int pageSize = 1024, int padding = 1);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;
    GlyphAtlas(GlyphAtlas&&) noexcept;
    GlyphAtlas& operator=(GlyphAtlas&&) noexcept;

    /// Reserves a width x height area, opening a page when none has room. Nothing when the area is
    /// empty or larger than a page (logged).
    std::optional<AtlasSlot> Allocate(int width, int height);
    /// Copies alpha rows into an allocated slot (`pitch` bytes between source rows) and marks it dirty.
    void Write(const AtlasSlot& slot, const uint8_t* source, int pitch);

    int PageSize() const { return _pageSize; }
    int Padding() const { return _padding; }
    int PageCount() const { return static_cast<int>(_pages.size()); }
    const AtlasPage& Page(int index) const;
    /// The renderer calls this after uploading the page's dirty rectangle.
    void ClearDirty(int index);
    /// Drops every page (glyph caches built on this atlas must be cleared too).
    void Clear();

private:
    struct PageState;
    std::vector<std::unique_ptr<PageState>> _pages;
    int _pageSize;
    int _padding;
};

}  // namespace Engine::Text
