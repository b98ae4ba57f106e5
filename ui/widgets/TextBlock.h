#pragma once
// One line of interface text with an optional localized prefix and postfix, that can blink and fade out
// after a timed show. (Not the engine's text layout block of the same name: this one is the game's widget.)
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

#include <string>
#include <string_view>

namespace Engine::UI {
class Text;
}

class TextBlock : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(TextBlock, Engine::Behaviour)
public:
    /// Once: remembers the text's colour as the one every Show restores.
    void Init();
    /// Prefix, a space and the text; the text, a space and the postfix (each only when its key is set).
    void SetText(std::string_view text);
    void Show(std::string_view text, bool blink);
    /// Shows, hides after `showTimeSec` of real time; with `fade` the alpha goes to 0 over the second half,
    /// on real time when `isRealtime` (so it fades while paused), else on game time.
    void Show(std::string_view text, float showTimeSec, bool isRealtime, bool fade);
    void UpdateText(std::string_view text) { SetText(text); }
    void Hide();

    /// Opaque green, 0.4 s period, 10 times.
    void Blink();
    /// Goes to `blinkColor` and back, `blinkCount` half-periods in all.
    void Blink(Engine::Color blinkColor, float blinkPeriodSec, int blinkCount);

    Engine::UI::Text* TextField() const { return _text.Get(); }
    Engine::Color DefaultColor() const { return _defaultColor; }

private:
    Engine::Routine HideAfter(float seconds);
    void KillTweens();

    Engine::Ref<Engine::UI::Text> _text;
    std::string _prefixLocKey;
    std::string _postfixLocKey;
    Engine::Color _defaultColor{1, 1, 1, 1};
    bool _isInit = false;

    // A new show replaces the colour and alpha tweens of the previous one, so they cannot undo its colour.
    Engine::Tween::Timeline _blink;
    Engine::Tween::Handle _fade;
};
