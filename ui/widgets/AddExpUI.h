#pragma once
// The floating "+exp" text over a character: each show puts it back where and how it was authored, then it
// rises and fades to its end colour and hides itself.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace Engine::UI {
class Text;
}

class AddExpUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(AddExpUI, Engine::Behaviour)
public:
    void Show();
    bool IsFlying() const;
    float FlyDuration() const { return flyDuration; }

private:
    Engine::Ref<Engine::UI::Text> expAddedText;
    float flyDistance = 2;
    float flyDuration = 2;
    Engine::Color textStartColor{1, 1, 1, 1};
    Engine::Color textEndColor{1, 1, 1, 0};
    Engine::Vector3 startPos{0, 0, 0};
    bool _isInit = false;

    Engine::Tween::Timeline _fly;
};
