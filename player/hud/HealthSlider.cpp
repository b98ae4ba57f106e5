/*
 * Mirrors one health controller into a slider found among the children. Start attaches the
 * handlers and pushes the current values once; after that each health change drives both the fill
 * and the visibility of the view. The view is a separate object from the slider and may be absent.
 */
#include "player/hud/HealthSlider.h"

#include "combat/HealthController.h"
#include "engine/core/ReflectImpl.h"
#include "ui/indicators/HealthBar.h"
#include "ui/widgets/MySlider.h"

ENGINE_REGISTER(HealthSlider) {
    t.Field("_view", &HealthSlider::_view)
        .Field("_healthController", &HealthSlider::_healthController)
        .Field("_hideFull", &HealthSlider::_hideFull);
    t.Method("Enable", &HealthSlider::Enable);
}

MySlider* HealthSlider::HpBar() {
    // The search includes inactive children, as the bar may be first needed while its view is
    // hidden.
    if (!_slider) _slider = GetGameObject().GetBehaviourInChildren<MySlider>(true);
    return _slider.Get();
}

void HealthSlider::OnStart() {
    HealthController* health = _healthController.Get();
    if (health) {
        health->HealthChangedEvent.Subscribe<&HealthSlider::UpdateHealth>(this);
        health->DeathEvent.Subscribe<&HealthSlider::OnDeath>(this);
        UpdateHealth(health->Hp, health->MaxHp);
    }
    if (_hideFull) Enable(false);
}

void HealthSlider::UpdateHealth(float hp, float maxHp) {
    // Shown first, then hidden again if full: with `_hideFull`, 80 of 100 shows the bar and 100 of
    // 100 hides it. A health change after a death therefore brings the view back.
    Enable(true);
    if (hp >= maxHp && _hideFull) Enable(false);
    HealthBar::Show(HpBar(), hp, maxHp);
}

void HealthSlider::Enable(bool enable) {
    if (Engine::GameObject* view = _view.Get()) view->SetActive(enable);
}

void HealthSlider::OnDeath() {
    Enable(false);
}
