#pragma once
// A number that counts up (or down) to each new target. A restart begins at the last target, not at the
// number shown, so a quick run of changes never loses one.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace Engine::UI {
class Text;
}

class CountTween {
public:
    /// Stops the running count where it is and counts from the last target to `target` over `seconds`.
    void CountTo(int target, float seconds, Engine::UI::Text* text, const Engine::Object& owner);
    int LastCount() const { return _lastCount; }

private:
    int _lastCount = 0;
    Engine::Tween::Handle _tween;
};
