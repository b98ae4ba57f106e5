#pragma once
// A sprite (or a plain colour when there is none) drawn in its rectangle: stretched, nine-sliced when the
// sprite has a border, or partly filled for bars and radial timers.
#include "engine/ui/Graphic.h"
#include "engine/ui/ImageGeometry.h"
#include "engine/ui/Sprite.h"

namespace Engine::UI {

class Image : public Graphic {
    ENGINE_BEHAVIOUR(Image, Graphic)
public:
    Sprite* sprite = nullptr;
    FillMethod fillMethod = FillMethod::None;
    FillOrigin fillOrigin = FillOrigin::Bottom;
    bool fillClockwise = true;
    /// Keep the sprite's proportions inside the rectangle (centred).
    bool preserveAspect = false;
    /// Draw a sprite that has a border nine-sliced (only without a fill).
    bool sliced = true;

    float FillAmount() const { return _fillAmount; }
    /// Clamped to 0..1.
    void SetFillAmount(float amount);

    /// Sizes the rectangle to the sprite's pixels (over its pixels per unit).
    void SizeToSprite();

    void Draw(DrawContext& context) override;

private:
    float _fillAmount = 1;
};

}  // namespace Engine::UI
