/*
 * Shows a line of text by restoring its base colour, composing the localized string and activating
 * the game object, then optionally blinking it. The timed show builds on the plain one, adding a
 * coroutine that hides the object and, if asked, an alpha tween. Both tweens write the same text
 * colour, so they are killed before it is reset.
 */
#include "ui/widgets/TextBlock.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "services/Localization.h"

ENGINE_REGISTER(TextBlock) {
    t.Field("_text", &TextBlock::_text)
        .Field("_prefixLocKey", &TextBlock::_prefixLocKey)
        .Field("_postfixLocKey", &TextBlock::_postfixLocKey)
        .Field("_defaultColor", &TextBlock::_defaultColor);
    t.Method("Hide", &TextBlock::Hide);
    // The cast picks the overload without parameters, since the name alone is ambiguous.
    t.Method("Blink", static_cast<void (TextBlock::*)()>(&TextBlock::Blink));
}

void TextBlock::Init() {
    // A later call could otherwise capture a blinking or half-faded colour as the default.
    if (_isInit) return;
    _isInit = true;
    if (Engine::UI::Text* text = _text.Get()) _defaultColor = text->color;
}

void TextBlock::SetText(std::string_view text) {
    std::string shown(text);
    // With prefix "Score", postfix "pts" and text "5", the result is "Score 5 pts".
    if (!_prefixLocKey.empty())
        shown = fmt::format("{} {}", LocalizationManager::GetText(_prefixLocKey), shown);
    if (!_postfixLocKey.empty()) shown.append(" ").append(LocalizationManager::GetText(_postfixLocKey));
    if (Engine::UI::Text* field = _text.Get()) field->SetText(std::move(shown));
}

void TextBlock::Show(std::string_view text, bool blink) {
    Init();
    KillTweens();
    if (Engine::UI::Text* field = _text.Get()) field->color = _defaultColor;
    SetText(text);
    GetGameObject().SetActive(true);
    if (blink) Blink();
}

void TextBlock::Show(std::string_view text, float showTimeSec, bool isRealtime, bool fade) {
    Show(text, false);
    // Cancels the hide timer of an earlier timed show, which would otherwise cut this one short.
    StopAllRoutines();
    StartRoutine(HideAfter(showTimeSec));
    Engine::UI::Text* field = _text.Get();
    if (!fade || !field) return;
    // For 4 seconds, the fade waits 2 and then runs for 2.
    const float half = showTimeSec * 0.5f;
    _fade = Engine::Tween::Value<float>([field] { return field->color.a; },
                                        [field](float a) { field->color.a = a; }, 0.0f, half)
                .SetDelay(half)
                .SetClock(isRealtime ? Engine::Tween::Clock::Real : Engine::Tween::Clock::Scaled)
                .BindTo(*field);
}

void TextBlock::Hide() {
    GetGameObject().SetActive(false);
}

void TextBlock::Blink() {
    Blink(Engine::Color{0, 1, 0, 1}, 0.4f, 10);
}

void TextBlock::Blink(Engine::Color blinkColor, float blinkPeriodSec, int blinkCount) {
    Engine::UI::Text* field = _text.Get();
    if (!field) return;
    _blink.Kill();
    const float half = blinkPeriodSec * 0.5f;
    auto toColor =
        Engine::Tween::Value<Engine::Color>([field] { return field->color; },
                                            [field](Engine::Color c) { field->color = c; }, blinkColor, half)
            .SetDelay(half);
    _blink = Engine::Tween::Sequence();
    // Yoyo reverses every second pass, so an even count such as 10 ends on the starting colour.
    _blink.Append(toColor).SetLoops(blinkCount, Engine::Tween::LoopMode::Yoyo).BindTo(*field);
}

void TextBlock::KillTweens() {
    _blink.Kill();
    _fade.Kill();
}

Engine::Routine TextBlock::HideAfter(float seconds) {
    co_await Engine::WaitRealtime{seconds};
    Hide();
}
