#pragma once
// The root of an interface: everything below it is laid out in its units and drawn together.
//
// A screen canvas covers the screen. With Reference scaling its units follow a reference resolution (the
// phone layout, landscape): the scale blends, in log space, between matching the width (0) and the height
// (1), so a layout made for 1920x1080 keeps its proportions on other screens. A world canvas is a rectangle
// of `referenceResolution` units shown `worldSize` metres large at its object's position, facing the camera
// (labels and health bars above characters).
//
// Canvases draw in order of sortOrder (equal orders in the order they were enabled), world canvases before
// screen canvases, farthest first. A canvas below another canvas starts a layout and draw order of its own.
#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutFrame.h"

#include <vector>

namespace Engine::UI {

enum class CanvasMode { ScreenSpace, WorldSpace };
/// FixedScale: `fixedScale` pixels per unit. Reference: units follow `referenceResolution`.
enum class CanvasScaling { FixedScale, Reference };

class Canvas : public Behaviour {
    ENGINE_BEHAVIOUR(Canvas, Behaviour)
public:
    CanvasMode mode = CanvasMode::ScreenSpace;
    CanvasScaling scaling = CanvasScaling::Reference;
    Vector2 referenceResolution{1920, 1080};
    /// 0: match the width, 1: match the height, between: blend.
    float matchWidthOrHeight = 0.5f;
    /// Pixels per canvas unit for FixedScale.
    float fixedScale = 1;
    int sortOrder = 0;
    /// World canvases: size of the whole canvas in metres.
    Vector2 worldSize{2, 1.125f};

    /// Pixels per canvas unit on the current screen (screen canvases).
    float PixelsPerUnit() const;
    /// Size in canvas units: the screen divided by the scale, or the reference resolution for world canvases.
    Vector2 Size() const;
    /// The root rectangle every child is laid out in (recomputed when the size changes).
    const LayoutFrame& RootFrame() const;

    bool IsWorldSpace() const { return mode == CanvasMode::WorldSpace; }
    /// Enabled canvases, in the order they were enabled.
    static const std::vector<Canvas*>& Enabled();
    long long EnableOrder() const { return _enableOrder; }

    void OnEnable() override;
    void OnDisable() override;

private:
    mutable LayoutFrame _root;
    long long _enableOrder = 0;
};

}  // namespace Engine::UI
