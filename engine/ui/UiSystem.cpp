/*
 * Turns the enabled canvases into one back-to-front draw list, and converts points between world,
 * screen pixels and canvas units. Placement maps a canvas to pixels; the ordering, the walk and
 * the canvas conversions all go through it, so what is drawn and what is queried agree.
 * BuildDrawList empties the list, walks each visible canvas so its graphics can append to it, then
 * adds the queued overlay labels. Rasterize only reads that list, so it shows the state of the
 * last build. World canvases stay invisible until SetCamera has been called.
 */
#include "engine/ui/UiSystem.h"

#include "engine/text/TextSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Control.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

namespace {
UiSystem* gCurrent = nullptr;
}

// Sizes are raised to at least 1 so later code has a real area to work with. `_events` receives
// this system while `_textures`, `_text` and the members declared after them are not yet
// constructed, so its constructor must not use them.
UiSystem::UiSystem(UiOptions options)
    : _screen(static_cast<float>(std::max(1, options.screenWidth)),
              static_cast<float>(std::max(1, options.screenHeight))),
      _events(*this),
      _text(options.text) {
    _events.dragThreshold = options.dragThreshold;
    gCurrent = this;
}

UiSystem::~UiSystem() {
    // Destroying an older system after a newer one was made leaves the newer one current.
    if (gCurrent == this) gCurrent = nullptr;
}

UiSystem* UiSystem::Current() {
    return gCurrent;
}

Vector2 UiSystem::CurrentScreenSize() {
    return gCurrent ? gCurrent->_screen : Vector2(1920, 1080);
}

void UiSystem::SetScreenSize(int width, int height) {
    _screen = {static_cast<float>(std::max(1, width)), static_cast<float>(std::max(1, height))};
}

void UiSystem::SetCamera(const Matrix4& view, const Matrix4& projection) {
    _view = view;
    _projection = projection;
    _hasCamera = true;
}

::Engine::Text::TextSystem& UiSystem::TextEngine() {
    // `_text` is the pointer used everywhere, whether the engine is shared or owned; `_ownText`
    // only holds ownership. A shared engine therefore has to outlive its use here.
    if (!_text) {
        _ownText = std::make_unique<::Engine::Text::TextSystem>();
        _text = _ownText.get();
    }
    return *_text;
}

void UiSystem::BeforeStart() {
    _events.Process();
}

void UiSystem::Render() {
    BuildDrawList();
}

CanvasPlacement UiSystem::Placement(const Canvas& canvas) const {
    // Starts invisible, so each early return below means "not on screen".
    CanvasPlacement p;
    if (!canvas.IsWorldSpace()) {
        const float s = canvas.PixelsPerUnit();
        p.visible = true;
        // Canvas y runs up and pixel y runs down, so canvas (0, 0) sits at the bottom edge. On a
        // 1080-high screen at scale 2, canvas point (10, 10) lands on pixel (20, 1060).
        p.origin = {0, _screen.y};
        p.scale = {s, s};
        return p;
    }
    if (!_hasCamera) return p;
    const Vector3 centre = canvas.GetGameObject().GetTransform().Position();
    const Vector4 clip = _projection * _view * Vector4(centre, 1.0f);
    if (clip.w <= 1e-4f) return p;  // behind the camera
    const Vector2 size = canvas.Size();
    if (size.x <= 0 || size.y <= 0) return p;
    const Vector2 ndc{clip.x / clip.w, clip.y / clip.w};
    // Maps -1..1 to the screen with y flipped: (0, 0) is the middle, and y = 1 is the top row.
    const Vector2 pixel{(ndc.x + 1) * 0.5f * _screen.x, (1 - ndc.y) * 0.5f * _screen.y};
    // Pixels per metre at that depth, from the projection's focal lengths.
    const float perMetreX = std::abs(_projection[0][0]) * 0.5f * _screen.x / clip.w;
    const float perMetreY = std::abs(_projection[1][1]) * 0.5f * _screen.y / clip.w;
    // Metres per canvas times pixels per metre, spread over its units: 2 m at 100 pixels per metre
    // across 400 units gives 0.5 pixels per unit. Only the transform's position is used, so its
    // rotation does not tilt the result.
    p.scale = {perMetreX * canvas.worldSize.x / size.x, perMetreY * canvas.worldSize.y / size.y};
    Vector2 pivot{0.5f, 0.5f};
    if (const auto* rt = canvas.GetGameObject().GetBehaviour<RectTransform>()) pivot = rt->Pivot();
    // The transform's position marks the pivot, while the origin is the bottom-left corner, so
    // step left and down (larger pixel y). With 400 units at 0.5 pixels and a pivot of 0.5, the
    // origin is 100 pixels left of the projected point.
    p.origin = {pixel.x - pivot.x * size.x * p.scale.x, pixel.y + pivot.y * size.y * p.scale.y};
    p.depth = clip.w;
    p.visible = p.scale.x > 0 && p.scale.y > 0;
    return p;
}

std::vector<Canvas*> UiSystem::CanvasesInDrawOrder() const {
    std::vector<Canvas*> world, screen;
    std::vector<float> depths;
    for (Canvas* c : Canvas::Enabled()) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->IsWorldSpace()) {
            if (Placement(*c).visible) world.push_back(c);
        } else {
            screen.push_back(c);
        }
    }
    // Farthest first. Equal depths fall back to the sort order, and the stable sort leaves
    // remaining ties as Canvas::Enabled() listed them.
    std::stable_sort(world.begin(), world.end(), [this](const Canvas* a, const Canvas* b) {
        const float da = Placement(*a).depth, db = Placement(*b).depth;
        if (da != db) return da > db;
        return a->sortOrder < b->sortOrder;
    });
    // Equal sort orders go by EnableOrder, the higher one ending up in front.
    std::stable_sort(screen.begin(), screen.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->EnableOrder() < b->EnableOrder();
    });
    // Screen canvases follow all world canvases, so they cover them whatever the sort orders are.
    world.insert(world.end(), screen.begin(), screen.end());
    return world;
}

void UiSystem::Walk(const Canvas& canvas, const std::function<void(const WalkNode&)>& visit) const {
    const CanvasPlacement placement = Placement(canvas);
    if (!placement.visible) return;
    // The negative width means no clip until a mask is met.
    WalkObject(canvas.GetGameObject(), canvas, placement, GroupState{}, Rect{0, 0, -1, -1}, visit);
}

void UiSystem::WalkObject(GameObject& object, const Canvas& canvas, const CanvasPlacement& placement,
                          GroupState group, Rect clip,
                          const std::function<void(const WalkNode&)>& visit) const {
    // An inactive object ends the walk for its whole subtree.
    if (!object.ActiveInHierarchy()) return;
    // The root is exempt, since it carries the very canvas being walked.
    if (&object != &canvas.GetGameObject() && object.GetBehaviour<Canvas>()) return;
    // Several groups on one object combine in behaviour order. `group` and `clip` are passed by
    // value, so changes reach the children but not the siblings.
    for (size_t i = 0; i < object.BehaviourCount(); ++i)
        if (const auto* g = dynamic_cast<const CanvasGroup*>(object.BehaviourAt(i));
            g && g->IsActiveAndEnabled())
            group = group.Then(*g);
    const LayoutFrame* frame = FrameOf(object);
    // An object without a layout frame gets an empty rectangle at the canvas origin, but its
    // children are still walked.
    const Rect pixelRect = placement.ToScreen(frame ? frame->CanvasRect() : Rect{});
    // A mirrored object has a negative scale; the absolute value keeps its pixel density positive.
    const Vector2 perUnit = glm::abs((frame ? frame->scale : Vector2(1)) * placement.scale);
    // The first mask sets the clip and nested ones narrow it: x 0..100 and then 50..150 leaves
    // 50..100. This happens before the visit, so a mask also clips graphics on its own object.
    if (const auto* mask = object.GetBehaviour<RectMask>(); mask && mask->IsActiveAndEnabled())
        clip = clip.width < 0 ? pixelRect : clip.Intersect(pixelRect);
    visit(WalkNode{object, canvas, pixelRect, perUnit, group, clip});
    for (size_t i = 0; i < object.ChildCount(); ++i)
        WalkObject(*object.Child(i), canvas, placement, group, clip, visit);
}

void UiSystem::BuildDrawList() {
    _draws.Clear();
    for (Canvas* canvas : CanvasesInDrawOrder()) {
        Walk(*canvas, [&](const WalkNode& node) {
            // Controls refresh in a separate pass first, so a graphic on the same object draws
            // with the current tint whichever of the two was added first.
            for (size_t i = 0; i < node.object.BehaviourCount(); ++i)
                if (auto* s = dynamic_cast<Control*>(node.object.BehaviourAt(i));
                    s && s->IsActiveAndEnabled())
                    s->RefreshTint();
            for (size_t i = 0; i < node.object.BehaviourCount(); ++i) {
                auto* g = dynamic_cast<Graphic*>(node.object.BehaviourAt(i));
                if (!g || !g->IsActiveAndEnabled()) continue;
                DrawContext context{_draws,
                                    *this,
                                    _textures,
                                    node.pixelRect,
                                    node.pixelsPerUnit,
                                    node.group.alpha,
                                    node.clip,
                                    canvas->IsWorldSpace()};
                g->Draw(context);
            }
        });
    }
    // Block i serves the i-th label of the build. The vector grows but never shrinks, so blocks
    // keep their layouts through builds with fewer labels.
    if (_overlayBlocks.size() < _overlay.size()) _overlayBlocks.resize(_overlay.size());
    for (size_t i = 0; i < _overlay.size(); ++i) {
        const OverlayRequest& r = _overlay[i];
        DrawContext context{_draws, *this, _textures, r.rect, {1, 1}, 1, Rect{0, 0, -1, -1}, false};
        _overlayBlocks[i].Draw(r.text, context, r.color, {1, 1, 1, 1}, r.color.a);
    }
    // Requests last for one build; building again without new calls gives a list without labels.
    _overlay.clear();
}

void UiSystem::DrawOverlayLabel(const Rect& pixelRect, const TextSettings& text, Color color) {
    _overlay.push_back({pixelRect, text, color});
}

int UiSystem::OverlayLayoutCount() const {
    // Counts over every block ever made, including those no label used in the last build.
    int count = 0;
    for (const TextBlock& b : _overlayBlocks)
        count += b.LayoutCount();
    return count;
}

RasterImage UiSystem::Rasterize(Color clear) {
    // `_text` is read directly rather than through TextEngine(), so rasterizing does not create a
    // text engine.
    RasterImage image(static_cast<int>(_screen.x), static_cast<int>(_screen.y), clear);
    ::Engine::UI::Rasterize(_draws, _textures, _text ? &_text->Atlas() : nullptr, image);
    return image;
}

std::optional<Vector2> UiSystem::ScreenToCanvas(const Canvas& canvas, Vector2 screen) const {
    const CanvasPlacement p = Placement(canvas);
    if (!p.visible) return std::nullopt;
    return p.ToCanvas(screen);
}

std::optional<Vector2> UiSystem::CanvasToScreen(const Canvas& canvas, Vector2 point) const {
    const CanvasPlacement p = Placement(canvas);
    if (!p.visible) return std::nullopt;
    return p.ToScreen(point);
}

// Goes from screen to canvas units and then through the rectangle's frame; nothing comes back if
// it has no canvas or the canvas is not visible.
std::optional<Vector2> UiSystem::ScreenToLocal(const RectTransform& rect, Vector2 screen) const {
    const Canvas* canvas = rect.GetCanvas();
    if (!canvas) return std::nullopt;
    const auto point = ScreenToCanvas(*canvas, screen);
    if (!point) return std::nullopt;
    return rect.Frame().ToLocal(*point);
}

Rect UiSystem::ScreenRect(const RectTransform& rect) const {
    const Canvas* canvas = rect.GetCanvas();
    if (!canvas) return {};
    const CanvasPlacement p = Placement(*canvas);
    if (!p.visible) return {};
    return p.ToScreen(rect.CanvasRect());
}

std::optional<Vector3> UiSystem::WorldToScreen(const Vector3& world) const {
    if (!_hasCamera) return std::nullopt;
    const Vector4 clip = _projection * _view * Vector4(world, 1.0f);
    // Keeps the division finite near the camera plane while preserving the sign, and so the side.
    // The returned depth is the unclamped value.
    const float w = std::abs(clip.w) < 1e-6f ? std::copysign(1e-6f, clip.w) : clip.w;
    const Vector2 ndc{clip.x / w, clip.y / w};
    // On a 1920x1080 screen, ndc (0.5, 0.5) becomes pixel (1440, 270).
    return Vector3((ndc.x + 1) * 0.5f * _screen.x, (1 - ndc.y) * 0.5f * _screen.y, clip.w);
}

std::optional<Vector2> UiSystem::WorldToCanvas(const Canvas& canvas, const Vector3& world) const {
    const auto screen = WorldToScreen(world);
    if (!screen) return std::nullopt;
    // The depth is dropped here, so a caller that wants to hide markers behind the camera must ask
    // WorldToScreen for it.
    return ScreenToCanvas(canvas, {screen->x, screen->y});
}

}  // namespace Engine::UI
