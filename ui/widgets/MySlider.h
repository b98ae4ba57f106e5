#pragma once
// A bar that fills to an amount, with an optional number beside it.
#include "engine/core/Behaviour.h"

#include <string>

namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

class MySlider : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MySlider, Engine::Behaviour)
public:
    /// Fill amount (the image clamps it to 0..1); shows the slider.
    void SetAmount(float value);
    /// Writes and shows the number and the slider; nothing when the slider has no number text.
    void SetText(const std::string& text);
    void Hide();

private:
    Engine::Ref<Engine::UI::Image> _sliderFillImage;
    Engine::Ref<Engine::UI::Text> _countText;
};
