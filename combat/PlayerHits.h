#pragma once
// Damage the player deals with bullets and blasts. Every hit that hurts something still alive is told once,
// with whether it killed, so the crosshair can flash a hit marker. The player's explosive rounds go through
// the same call as the bullets.
#include "engine/core/Event.h"

class DamageHandler;

namespace MyCombat {

/// (what was hit, whether that hit killed it). Cleared with each world.
inline Engine::Event<DamageHandler*, bool> PlayerDamageDealtEvent;

/// Hands `damage` to `target` and raises PlayerDamageDealtEvent when it hurt a living health (a dead one,
/// one without health or no damage at all tell nothing).
void DealPlayerDamage(DamageHandler& target, float damage);

}  // namespace MyCombat
