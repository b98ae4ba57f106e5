#pragma once
// A health bar over anything with health: it hides on death and, with `_hideFull`, while the health is full.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

class HealthController;
class MySlider;

class HealthSlider : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(HealthSlider, Engine::Behaviour)
public:
    void OnStart() override;
    void UpdateHealth(float hp, float maxHp);
    /// Shows or hides the bar's view.
    void Enable(bool enable);
    /// The bar below this behaviour, hidden ones included; found on first use.
    MySlider* HpBar();

private:
    void OnDeath();

    Engine::Ref<Engine::GameObject> _view;
    Engine::Ref<HealthController> _healthController;
    bool _hideFull = false;
    Engine::Ref<MySlider> _slider;
};
