/*
 * Works out how large a canvas is in its own units and hands out the root frame for layout.
 * Canvases add themselves to one shared list when enabled and leave it when disabled. Layout
 * versions come from one shared counter.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM(Engine::UI::CanvasMode, {{"ScreenSpace", 0}, {"WorldSpace", 1}})
ENGINE_ENUM(Engine::UI::CanvasScaling, {{"FixedScale", 0}, {"Reference", 1}})

ENGINE_REGISTER(Engine::UI::Canvas) {
    using C = Engine::UI::Canvas;
    t.Field("mode", &C::mode);
    t.Field("scaling", &C::scaling);
    t.Field("referenceResolution", &C::referenceResolution);
    t.Field("matchWidthOrHeight", &C::matchWidthOrHeight);
    t.Field("fixedScale", &C::fixedScale);
    t.Field("sortOrder", &C::sortOrder);
    t.Field("worldSize", &C::worldSize);
}

namespace Engine::UI {

namespace {
std::vector<Canvas*>& EnabledList() {
    static std::vector<Canvas*> list;
    return list;
}
long long gEnableCounter = 0;
// Counts up before use, so 0 is never handed out at first and can mark a frame that was not
// computed yet.
uint64_t gLayoutVersion = 0;
}  // namespace

uint64_t NextLayoutVersion() {
    return ++gLayoutVersion;
}

const std::vector<Canvas*>& Canvas::Enabled() {
    return EnabledList();
}

void Canvas::OnEnable() {
    _enableOrder = ++gEnableCounter;
    EnabledList().push_back(this);
}

void Canvas::OnDisable() {
    auto& list = EnabledList();
    // Removal keeps the order of the remaining canvases, which Enabled() promises.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

float Canvas::PixelsPerUnit() const {
    if (mode == CanvasMode::WorldSpace) return 1;
    if (scaling == CanvasScaling::FixedScale) return fixedScale > 0 ? fixedScale : 1;
    const Vector2 screen = UiSystem::CurrentScreenSize();
    // Zero sizes would divide by zero or take the logarithm of 0, so they fall back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    // Blending logarithms makes twice as wide and half as high cancel out. For 3840x1080 against
    // 1920x1080 the logs are 1 and 0; a match of 0.5 gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vector2 Canvas::Size() const {
    if (mode == CanvasMode::WorldSpace) return glm::max(referenceResolution, Vector2(0));
    return UiSystem::CurrentScreenSize() / PixelsPerUnit();
}

const LayoutFrame& Canvas::RootFrame() const {
    const Vector2 size = Size();
    // A new version is drawn only on first use or a changed size, so an unchanged root keeps its
    // number.
    if (_root.version == 0 || _root.local.Size() != size) {
        _root.local = {0, 0, size.x, size.y};
        _root.offset = {0, 0};
        _root.scale = {1, 1};
        _root.version = NextLayoutVersion();
    }
    return _root;
}

}  // namespace Engine::UI
