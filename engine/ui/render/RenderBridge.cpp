/*
 * Copies the interface's draw list into the frame's screen quads and keeps the renderer's textures
 * in step with their sources. Append resolves each quad through one of two caches, by texture id
 * or by glyph page number, and drops quads whose texture is unavailable. Each cache entry stores
 * the version it last uploaded and uploads again when the source's version differs. The bridge
 * owns these handles and frees them in its destructor, so the renderer must outlive it.
 */
#include "engine/ui/render/RenderBridge.h"

#include "engine/text/TextSystem.h"

namespace Engine::UI {

namespace {
const Render::TextureSettings kInterfaceTexture{.linearFilter = true, .mipmaps = false, .repeat = false};
}

RenderBridge::RenderBridge(Render::Renderer& renderer) : _renderer(renderer) {}

RenderBridge::~RenderBridge() {
    for (auto& [id, t] : _textures)
        _renderer.DestroyTexture(t.handle);
    for (Uploaded& p : _pages)
        _renderer.DestroyTexture(p.handle);
}

Render::TextureHandle RenderBridge::Texture(TextureLibrary& textures, TextureId id) {
    // Creates an empty slot for a new id; a null handle means nothing has been uploaded yet.
    Uploaded& slot = _textures[id];
    const uint64_t version = textures.Version(id);
    if (!slot.handle.IsNull() && slot.version == version) return slot.handle;
    const RgbaImage* pixels = textures.Pixels(id);
    // The stored version stays as it was, so the next call tries again.
    if (!pixels) return slot.handle;  // reported by the library; keep what we had
    Render::Image image;
    image.width = pixels->width;
    image.height = pixels->height;
    image.format = Render::PixelFormat::Rgba8;
    image.pixels = pixels->pixels;
    // A replacement image may have another size, so the texture is made anew rather than updated
    // in place.
    if (!slot.handle.IsNull()) _renderer.DestroyTexture(slot.handle);
    slot.handle = _renderer.CreateTexture(image, kInterfaceTexture, textures.Name(id));
    slot.version = version;
    return slot.handle;
}

Render::TextureHandle RenderBridge::GlyphPage(::Engine::Text::TextSystem& text, int page) {
    // A page the atlas does not have gives a null handle, and Append then skips the quad.
    if (page < 0 || page >= text.Atlas().PageCount()) return {};
    if (_pages.size() <= static_cast<size_t>(page)) _pages.resize(static_cast<size_t>(page) + 1);
    Uploaded& slot = _pages[static_cast<size_t>(page)];
    const ::Engine::Text::AtlasPage& source = text.Atlas().Page(page);
    if (!slot.handle.IsNull() && slot.version == source.version) return slot.handle;
    // The first upload sends the whole page, so the dirty area matters only afterwards.
    if (slot.handle.IsNull()) {
        Render::Image image;
        image.width = source.width;
        image.height = source.height;
        image.format = Render::PixelFormat::Alpha8;
        image.pixels = source.pixels;
        slot.handle = _renderer.CreateTexture(image, kInterfaceTexture, "glyph atlas page");
    } else if (!source.dirty.Empty()) {
        const auto& d = source.dirty;
        Render::Image region;
        region.width = d.width;
        region.height = d.height;
        region.format = Render::PixelFormat::Alpha8;
        // The region is packed tightly while the page has its own row width, hence the copy row by
        // row. With a 512-wide page and a dirty corner at (10, 3), the first row starts at byte 3
        // * 512 + 10 = 1546.
        region.pixels.resize(static_cast<size_t>(d.width) * static_cast<size_t>(d.height));
        for (int row = 0; row < d.height; ++row) {
            const uint8_t* from =
                &source.pixels[static_cast<size_t>(d.y + row) * static_cast<size_t>(source.width) +
                               static_cast<size_t>(d.x)];
            std::copy(from, from + d.width,
                      &region.pixels[static_cast<size_t>(row) * static_cast<size_t>(d.width)]);
        }
        _renderer.UpdateTexture(slot.handle, d.x, d.y, region);
    }
    slot.version = source.version;
    // Comes after the copy, because the dirty area read above belongs to the text engine.
    text.MarkUploaded(page);
    return slot.handle;
}

void RenderBridge::Append(UiSystem& ui, Render::Frame& frame) {
    ::Engine::Text::TextSystem* text = ui.TextEngineIfMade();
    for (const DrawQuad& q : ui.Draws().quads) {
        Render::ScreenQuad out;
        out.rect = {q.rect.x, q.rect.y, q.rect.width, q.rect.height};
        out.uv = {q.uv.x, q.uv.y, q.uv.width, q.uv.height};
        out.color = q.color;
        out.clip = {q.clip.x, q.clip.y, q.clip.width, q.clip.height};
        if (q.source == QuadSource::Texture) {
            out.texture = Texture(ui.Textures(), q.texture);
            if (out.texture.IsNull()) continue;
        } else if (q.source == QuadSource::GlyphPage) {
            out.texture = text ? GlyphPage(*text, static_cast<int>(q.texture)) : Render::TextureHandle{};
            if (out.texture.IsNull()) continue;
        }
        // Quads with neither source get here with a default texture handle. Skipped quads do not
        // disturb the order of the rest.
        frame.screen.push_back(out);
    }
}

}  // namespace Engine::UI
