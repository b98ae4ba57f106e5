#pragma once
// The red edges of the screen when the player is hurt: the vignette's alpha jumps up with each loss of
// health, higher for bigger hits, and fades out. Each loss is also told as a share of the maximum health,
// for the camera's shake.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

class HealthController;
namespace Engine::UI {
class Image;
}

class DamageFlashUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DamageFlashUI, Engine::Behaviour)
public:
    /// Share of the maximum health the player just lost (above 0, at most 1). Cleared with each world.
    static inline Engine::Event<float> PlayerDamaged;

    void OnFrame() override;
    void OnDisable() override;

    /// Follows `health` from now on (null: look for the player's again).
    void Track(HealthController* health);
    HealthController* Tracked() const { return _health.Get(); }
    /// The vignette's alpha a loss of `fraction` of the maximum health flashes to.
    float FlashAlpha(float fraction) const;
    float Alpha() const;

private:
    void HandleHealthChanged(float hp, float maxHp);
    void HandleReset();
    void SetAlpha(float alpha);

    Engine::Ref<Engine::UI::Image> _vignette;
    /// Authored, or the health the player's first-person body takes its hits for.
    Engine::Ref<HealthController> _health;
    float _fadeTime = 0.4f;
    /// Alpha of the faintest flash, and of the strongest, which a loss of `_strongestAt` of the health gives.
    float _minAlpha = 0.35f;
    float _maxAlpha = 0.9f;
    float _strongestAt = 0.5f;

    Engine::Ref<HealthController> _subscribed;
    float _lastHp = 0;
    Engine::Tween::Handle _fade;
};
