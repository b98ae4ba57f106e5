/*
 * Registers a graphic's authored fields and computes its final colour, in which group alpha scales
 * only the opacity, never the rgb.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Geometry.h"

ENGINE_REGISTER(Engine::UI::Graphic) {
    t.Field("color", &Engine::UI::Graphic::color);
    t.Field("receivesPointers", &Engine::UI::Graphic::receivesPointers);
}

namespace Engine::UI {

Color Graphic::FinalColor(float groupAlpha) const {
    Color c = Multiply(color, _tint);
    c.a *= groupAlpha;
    return c;
}

}  // namespace Engine::UI
