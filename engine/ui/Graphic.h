#pragma once
// Base of everything an interface draws (images, texts): a colour, whether pointers hit it, and the tint a
// control in front of it (a button) multiplies in. Graphics draw in hierarchy order: parents before children,
// earlier siblings before later ones, so later ones are in front.
#include "engine/core/Behaviour.h"
#include "engine/ui/DrawList.h"

namespace Engine::UI {

class TextureLibrary;
class UiSystem;

/// Everything a graphic needs to add its quads.
struct DrawContext {
    DrawList& out;
    UiSystem& ui;
    TextureLibrary& textures;
    Rect pixelRect;               // the element's rectangle on screen, pixels, top-left origin
    Vector2 pixelsPerUnit{1, 1};  // pixels per local unit of the element (canvas scale times local scales)
    float alpha = 1;              // from the canvas groups above
    Rect clip{0, 0, -1, -1};      // pixels; negative width: none
    bool worldSpace = false;      // on a world canvas (its size on screen changes as it moves)
};

class Graphic : public Behaviour {
    ENGINE_BEHAVIOUR(Graphic, Behaviour)
public:
    Color color;
    /// Whether pointers stop at this graphic (and go to the handlers of its object and those above).
    bool receivesPointers = true;

    /// The multiplier a control applies (colour tint states); not authored.
    const Color& Tint() const { return _tint; }
    void SetTint(const Color& tint) { _tint = tint; }
    /// Colour, tint and group alpha together.
    Color FinalColor(float groupAlpha) const;

    /// Adds this graphic's quads for the frame.
    virtual void Draw(DrawContext& context) = 0;

private:
    Color _tint;
};

}  // namespace Engine::UI
