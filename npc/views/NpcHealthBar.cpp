/*
 * Keeps a fill image in step with a health controller by listening to its change event while
 * enabled.
 */
#include "npc/views/NpcHealthBar.h"

#include "combat/HealthController.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"

#include <algorithm>

ENGINE_REGISTER(NpcHealthBar) {
    t.Field("_fill", &NpcHealthBar::_fill).Field("_health", &NpcHealthBar::_health);
}

void NpcHealthBar::OnEnable() {
    HealthController* health = _health.Get();
    if (!health) return;
    health->HealthChangedEvent.Subscribe<&NpcHealthBar::OnHealthChanged>(this);
    // Changes made before subscribing were not heard, so the bar is brought up to date by hand.
    OnHealthChanged(health->Hp, health->MaxHp);
}

void NpcHealthBar::OnDisable() {
    if (HealthController* health = _health.Get())
        health->HealthChangedEvent.Unsubscribe<&NpcHealthBar::OnHealthChanged>(this);
}

void NpcHealthBar::OnHealthChanged(float hp, float maxHp) {
    // 25 of 100 gives 0.25 and -5 of 100 gives 0; testing the maximum first avoids a division by
    // zero.
    if (Engine::UI::Image* fill = _fill.Get())
        fill->SetFillAmount(maxHp > 0 ? std::clamp(hp / maxHp, 0.0f, 1.0f) : 0.0f);
}
