#pragma once
// The bar under an NPC's nickname: filled as far as its health is from full.
#include "engine/core/Behaviour.h"

class HealthController;
namespace Engine::UI {
class Image;
}

class NpcHealthBar : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NpcHealthBar, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    /// Fill = hp / max, kept within 0..1 (health may go below zero; a max of 0 shows empty).
    void OnHealthChanged(float hp, float maxHp);

private:
    Engine::Ref<Engine::UI::Image> _fill;
    Engine::Ref<HealthController> _health;
};
