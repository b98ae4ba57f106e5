#pragma once
// The interface in the frame: screen size, pointer input, layout, and the draw list.
//
//     auto& ui = world.AddSystem<Engine::UI::UiSystem>(Engine::UI::UiOptions{.screenWidth = 2400,
//                                                                           .screenHeight = 1080});
//     ...                                  // scenes with Canvas, RectTransform, Image, Text, Button...
//     world.Frame();                       // input phase: queued pointer events; render phase: draw list
//     for (const DrawQuad& q : ui.Draws().quads) ...
//
// The draw list holds every canvas, back to front: world canvases (farthest first, needing a camera set
// with SetCamera), then screen canvases by sort order.
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CpuRaster.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextBlock.h"
#include "engine/ui/Textures.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Engine::Text {
class TextSystem;
}

namespace Engine::UI {

class Canvas;
class RectTransform;

struct UiOptions {
    int screenWidth = 1920;
    int screenHeight = 1080;
    float dragThreshold = 10;  // pixels
    /// A text engine to share (tests reuse one); null: the system makes its own on first use.
    ::Engine::Text::TextSystem* text = nullptr;
};

/// How a canvas maps to the screen this frame.
struct CanvasPlacement {
    bool visible = false;
    Vector2 origin{0, 0};  // pixel position of canvas point (0, 0)
    Vector2 scale{1, 1};   // pixels per canvas unit
    float depth = 0;       // world canvases: distance in front of the camera

    Vector2 ToScreen(Vector2 p) const { return {origin.x + p.x * scale.x, origin.y - p.y * scale.y}; }
    Vector2 ToCanvas(Vector2 screen) const {
        return {(screen.x - origin.x) / scale.x, (origin.y - screen.y) / scale.y};
    }
    Rect ToScreen(const Rect& r) const {
        return {origin.x + r.x * scale.x, origin.y - (r.y + r.height) * scale.y, r.width * scale.x,
                r.height * scale.y};
    }
};

/// One object under a canvas as the walk meets it.
struct WalkNode {
    GameObject& object;
    const Canvas& canvas;
    Rect pixelRect;
    Vector2 pixelsPerUnit;
    GroupState group;
    Rect clip;  // negative width: none
};

class UiSystem : public WorldSystem {
public:
    explicit UiSystem(UiOptions options = {});
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    /// The system of the current world (the newest made), or null.
    static UiSystem* Current();
    /// The current system's screen size, or 1920x1080 without one.
    static Vector2 CurrentScreenSize();

    void SetScreenSize(int width, int height);
    Vector2 ScreenSize() const { return _screen; }
    /// The camera world canvases face and world points project through.
    void SetCamera(const Matrix4& view, const Matrix4& projection);
    void ClearCamera() { _hasCamera = false; }
    bool HasCamera() const { return _hasCamera; }

    EventSystem& Events() { return _events; }
    TextureLibrary& Textures() { return _textures; }
    ::Engine::Text::TextSystem& TextEngine();
    /// The text engine if one exists yet (its atlas holds the glyph pages), else null.
    ::Engine::Text::TextSystem* TextEngineIfMade() const { return _text; }

    /// An immediate-mode label (debug read-outs) in screen pixels, drawn over every canvas in this frame's
    /// draw list only: call it every frame it should show. Labels keep their layout from frame to frame
    /// while their text and settings stay the same (matched by call order).
    void DrawOverlayLabel(const Rect& pixelRect, const TextSettings& text, Color color = {1, 1, 1, 1});
    /// How many times overlay labels were laid out.
    int OverlayLayoutCount() const;

    /// Rebuilds the draw list now (the render phase does this every frame).
    void BuildDrawList();
    const DrawList& Draws() const { return _draws; }
    /// The draw list drawn on the CPU into a screen-sized image.
    RasterImage Rasterize(Color clear = {0, 0, 0, 1});

    /// Enabled canvases that are on screen, back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    CanvasPlacement Placement(const Canvas& canvas) const;
    /// Visits every active object under the canvas in draw order (parents before children); objects that
    /// carry a canvas of their own are left to that canvas.
    void Walk(const Canvas& canvas, const std::function<void(const WalkNode&)>& visit) const;

    // Conversions. Screen pixels: origin top-left, y down; canvas units: origin bottom-left, y up.
    std::optional<Vector2> ScreenToCanvas(const Canvas& canvas, Vector2 screen) const;
    std::optional<Vector2> CanvasToScreen(const Canvas& canvas, Vector2 point) const;
    /// A screen point in the rectangle's local units (relative to its pivot).
    std::optional<Vector2> ScreenToLocal(const RectTransform& rect, Vector2 screen) const;
    /// The rectangle on screen, in pixels (empty when its canvas is not on screen).
    Rect ScreenRect(const RectTransform& rect) const;
    /// (pixel x, pixel y, depth) of a world point through the camera; depth is negative behind the camera
    /// (x and y are then mirrored). Nothing without a camera.
    std::optional<Vector3> WorldToScreen(const Vector3& world) const;
    /// A world point in the canvas's units (screen canvases), for markers over the world.
    std::optional<Vector2> WorldToCanvas(const Canvas& canvas, const Vector3& world) const;

    void BeforeStart() override;
    void Render() override;

private:
    void WalkObject(GameObject& object, const Canvas& canvas, const CanvasPlacement& placement,
                    GroupState group, Rect clip, const std::function<void(const WalkNode&)>& visit) const;

    Vector2 _screen;
    bool _hasCamera = false;
    Matrix4 _view{1.0f};
    Matrix4 _projection{1.0f};
    EventSystem _events;
    TextureLibrary _textures;
    ::Engine::Text::TextSystem* _text = nullptr;
    std::unique_ptr<::Engine::Text::TextSystem> _ownText;
    DrawList _draws;
    struct OverlayRequest {
        Rect rect;
        TextSettings text;
        Color color;
    };
    std::vector<OverlayRequest> _overlay;
    std::vector<TextBlock> _overlayBlocks;
};

}  // namespace Engine::UI
