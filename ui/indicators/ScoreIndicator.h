#pragma once
// The run's score at the top of the battle panel, counting up to the score counter's value every little
// while and at once on a kill.
#include "engine/core/Behaviour.h"
#include "ui/indicators/CountTween.h"

#include <any>

namespace Engine::UI {
class Text;
}

class ScoreIndicator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ScoreIndicator, Engine::Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;
    void CheckCountChanged();
    void HandleNextbotKilledEvent(std::any payload);
    int LastCount() const { return _count.LastCount(); }

private:
    float _updateDelaySec = 1;
    Engine::Ref<Engine::UI::Text> _countText;
    CountTween _count;
    float _delayTimer = 0;
};
