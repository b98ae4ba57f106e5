#pragma once
// Hands the interface's draw list to the renderer's 2D pass. Textures are uploaded on first use (and again
// when an image made in code is replaced); glyph atlas pages are uploaded when they appear and refreshed
// where the text engine wrote to them since.
//
//     Engine::UI::RenderBridge bridge(renderer);
//     ...every frame, after the world's frame:
//     bridge.Append(ui, frame);   // frame.screen gets the quads, in draw order
//     renderer.Render(frame);
#include "engine/render/Frame.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"

#include <unordered_map>
#include <vector>

namespace Engine::UI {

class RenderBridge {
public:
    explicit RenderBridge(Render::Renderer& renderer);
    ~RenderBridge();
    RenderBridge(const RenderBridge&) = delete;
    RenderBridge& operator=(const RenderBridge&) = delete;

    /// Appends the quads of the interface's current draw list to `frame.screen`.
    void Append(UiSystem& ui, Render::Frame& frame);
    size_t TextureCount() const { return _textures.size() + _pages.size(); }

private:
    struct Uploaded {
        Render::TextureHandle handle{};
        uint64_t version = 0;
    };
    Render::TextureHandle Texture(TextureLibrary& textures, TextureId id);
    Render::TextureHandle GlyphPage(::Engine::Text::TextSystem& text, int page);

    Render::Renderer& _renderer;
    std::unordered_map<TextureId, Uploaded> _textures;
    std::vector<Uploaded> _pages;
};

}  // namespace Engine::UI
