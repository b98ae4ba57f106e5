/*
 * Drives a fill image and a number label, either of which may be unassigned. Both setters can
 * bring the slider back after Hide.
 */
#include "ui/widgets/MySlider.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(MySlider) {
    t.Field("_sliderFillImage", &MySlider::_sliderFillImage).Field("_countText", &MySlider::_countText);
    t.Method("SetAmount", &MySlider::SetAmount);
    t.Method("SetText", &MySlider::SetText);
    t.Method("Hide", &MySlider::Hide);
}

void MySlider::SetAmount(float value) {
    // Without a fill image the slider is still shown, unlike SetText without a label.
    if (Engine::UI::Image* fill = _sliderFillImage.Get()) fill->SetFillAmount(value);
    GetGameObject().SetActive(true);
}

void MySlider::SetText(const std::string& text) {
    Engine::UI::Text* count = _countText.Get();
    if (!count) return;
    count->SetText(text);
    // The label has its own active state, so activating the slider alone would not show a label
    // that was switched off.
    count->GetGameObject().SetActive(true);
    GetGameObject().SetActive(true);
}

void MySlider::Hide() {
    GetGameObject().SetActive(false);
}
