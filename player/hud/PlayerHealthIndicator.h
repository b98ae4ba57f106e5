#pragma once
// The player's health bar on the battle panel, following the battle player's health while it is shown.
#include "engine/core/Behaviour.h"
#include "ui/widgets/MySlider.h"

class HealthController;

class PlayerHealthIndicator : public MySlider {
    ENGINE_BEHAVIOUR(PlayerHealthIndicator, MySlider)
public:
    void OnEnable() override;
    void OnDisable() override;
    void UpdateHealth(float hp, float maxHp);
    void OnReset();

private:
    Engine::Ref<HealthController> _utilizedHealth;
};
