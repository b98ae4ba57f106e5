#pragma once
// The game's rules for a blast, shared by every explosion the player can cause (rounds, grenades, barrels,
// gas tanks): nothing tagged "Player" is touched, the kit's world objects reached are set off, and what is
// in the radius takes the full damage however far from the centre. Grenades, barrels and tanks hurt once
// per damage handler; the launcher's round keeps its own rule (once per damageable collider reached).
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace Engine {
class GameObject;
}
namespace Engine::Physics {
class Collider;
}

namespace MyCombat {

/// How a world object was reached: a shot lets a gas tank vent on its own timer, a blast sets it off at once.
enum class HitBy { Shot, Blast };

/// Raises the hit flag of the shooting target, explosive barrel or gas tank `object` belongs to (chosen by
/// its tag: "Target", "ExplosiveBarrel", "GasTank"); other objects are left alone.
void MarkHit(Engine::GameObject& object, HitBy by);

/// Colliders within `radius` of `centre`, those tagged "Player" left out.
std::vector<Engine::Ref<Engine::Physics::Collider>> CollidersInBlast(const Engine::Vector3& centre,
                                                                     float radius);

/// `damage` to the DamageHandler on each collider's own object, once per handler; returns how many.
int DamageOncePerHandler(const std::vector<Engine::Ref<Engine::Physics::Collider>>& colliders, float damage);

/// A whole blast: the colliders in range set off what they belong to, then the damage.
int Blast(const Engine::Vector3& centre, float radius, float damage);

}  // namespace MyCombat
