#pragma once
// The crosshair's hit marker: for a moment after the player's bullets or blasts hurt something it shows
// (white), larger and red when the hit killed.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

class DamageHandler;
namespace Engine::UI {
class Image;
}

class HitMarkerUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(HitMarkerUI, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    /// Shows the marker for `_showTime` seconds, from now.
    void ShowHit(bool killed);
    bool IsShowing() const { return _timeLeft > 0; }

private:
    void HandleDamageDealt(DamageHandler* target, bool killed);
    void Hide();

    Engine::Ref<Engine::UI::Image> _marker;
    float _showTime = 0.15f;
    Engine::Color _hitColor{1, 1, 1, 1};
    Engine::Color _killColor{0.95f, 0.15f, 0.1f, 1};
    /// The marker's size for a kill, against 1 for a hit.
    float _killScale = 1.5f;

    float _timeLeft = 0;
};
