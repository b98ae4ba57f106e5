#pragma once
// The experience level with two bars: one jumps to the new progress, the other follows it over a second,
// and a short popup on each level-up.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"

class ExpManager;
namespace Engine::UI {
class Image;
class Text;
}  // namespace Engine::UI

class ExpIndicator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(ExpIndicator, Engine::Behaviour)
public:
    Engine::Ref<ExpManager> expManager;
    Engine::Ref<Engine::UI::Text> levelText, levelUpLevelText;
    Engine::Ref<Engine::UI::Image> expBarImg, expBarFinalImg;
    Engine::Ref<Engine::GameObject> levelUpObj;

    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleExpChanged();
    void HandleLevelUp();

private:
    Engine::Routine HideLevelUpAfter(float seconds);

    Engine::Tween::Handle _finalFill;
    Engine::RoutineHandle _hideLevelUp;
};
