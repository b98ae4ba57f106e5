/*
 * Judges a hit by comparing the health before and after the damage, not by the amount asked for.
 */
#include "combat/PlayerHits.h"

#include "combat/HealthController.h"
#include "engine/core/World.h"

namespace {
[[maybe_unused]] const bool kHitsResetWithEachWorld =
    Engine::ResetWithEachWorld([] { MyCombat::PlayerDamageDealtEvent.Clear(); });
}  // namespace

namespace MyCombat {

void DealPlayerDamage(DamageHandler& target, float damage) {
    HealthController* health = target.Health();
    // Read before the damage, because a killing hit leaves IsDeath set: 20 points falling to -5
    // still count, with true.
    const bool wasAlive = health && !health->IsDeath;
    const float hpBefore = health ? health->Hp : 0;
    target.TakeDamage(damage);
    if (wasAlive && health->Hp < hpBefore) PlayerDamageDealtEvent.Raise(&target, health->IsDeath);
}

}  // namespace MyCombat
