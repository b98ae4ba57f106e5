#pragma once
// The experience level as a line of text and the progress towards the next one as a bar.
#include "engine/core/Behaviour.h"

class MySlider;
namespace Engine::UI {
class Text;
}

class LevelIndicator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LevelIndicator, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    void UpdateUI();

private:
    void OnLevelChanged() { UpdateUI(); }
    void OnExpChanged() { UpdateUI(); }

    Engine::Ref<Engine::UI::Text> _levelText;
    Engine::Ref<MySlider> _expSlider;
};
