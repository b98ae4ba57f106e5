/*
 * Animates a number in a text field; the target is stored at once, so CountTo(15) after
 * CountTo(10) starts from 10 even if 7 was showing.
 */
#include "ui/indicators/CountTween.h"

#include "engine/ui/Text.h"

#include <string>

void CountTween::CountTo(int target, float seconds, Engine::UI::Text* text, const Engine::Object& owner) {
    _tween.Kill();
    Engine::Ref<Engine::UI::Text> field = text;
    _tween = Engine::Tween::Value<int>(_lastCount, target, seconds, [field](int value) {
                 if (Engine::UI::Text* t = field.Get()) t->SetText(std::to_string(value));
             }).BindTo(owner);
    _lastCount = target;
}
