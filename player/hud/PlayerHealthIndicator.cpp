/*
 * A slider that shows the player's health while enabled. Enabling looks up the player's health,
 * subscribes and fills the bar at once; disabling undoes the subscriptions.
 */
#include "player/hud/PlayerHealthIndicator.h"

#include "combat/HealthController.h"
#include "engine/core/ReflectImpl.h"
#include "player/character/PlayerController.h"
#include "ui/indicators/HealthBar.h"

ENGINE_REGISTER(PlayerHealthIndicator) {}

void PlayerHealthIndicator::OnEnable() {
    PlayerController* player = PlayerController::Instance.Get();
    // The lookup happens only here, so the player must exist before this is enabled; a later
    // change of player is picked up at the next enable.
    _utilizedHealth = player ? player->Health() : nullptr;
    HealthController* health = _utilizedHealth.Get();
    if (!health) return;
    health->HealthChangedEvent.Subscribe<&PlayerHealthIndicator::UpdateHealth>(this);
    health->ResetEvent.Subscribe<&PlayerHealthIndicator::OnReset>(this);
    OnReset();
}

void PlayerHealthIndicator::OnDisable() {
    // Uses the remembered health, not a new lookup, so the handlers leave the same object they
    // were added to.
    HealthController* health = _utilizedHealth.Get();
    if (!health) return;
    health->HealthChangedEvent.Unsubscribe<&PlayerHealthIndicator::UpdateHealth>(this);
    health->ResetEvent.Unsubscribe<&PlayerHealthIndicator::OnReset>(this);
}

void PlayerHealthIndicator::UpdateHealth(float hp, float maxHp) {
    HealthBar::Show(this, hp, maxHp);
}

void PlayerHealthIndicator::OnReset() {
    if (HealthController* health = _utilizedHealth.Get()) UpdateHealth(health->Hp, health->MaxHp);
}
