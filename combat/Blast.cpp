/*
 * Gathers the colliders inside a sphere, raises hit flags on the kit objects they belong to and
 * deals damage to the handlers found. Blast chains the three steps over one list, so marking and
 * damage see the same colliders. Nothing is kept between calls, and the lists hold Refs that are
 * tested again before use.
 */
#include "combat/Blast.h"

#include "combat/HealthController.h"
#include "combat/PlayerHits.h"
#include "engine/core/GameObject.h"
#include "engine/physics/behaviours/Collider.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/weaponkit/world/Explosive.h"
#include "engine/weaponkit/world/ShootingTarget.h"

#include <algorithm>

namespace MyCombat {

namespace {
/// A gas tank caught in a blast goes off this soon, seconds.
constexpr float BlastTankFuse = 0.05f;
}  // namespace

// The tag is read from `object` itself while the behaviour is sought through GetBehaviourInParent,
// so a child collider needs the tag too. A tagged object without the matching behaviour is
// ignored.
void MarkHit(Engine::GameObject& object, HitBy by) {
    if (object.CompareTag("Target")) {
        if (auto* target = object.GetBehaviourInParent<Engine::Kit::ShootingTarget>()) target->isHit = true;
    } else if (object.CompareTag("ExplosiveBarrel")) {
        if (auto* barrel = object.GetBehaviourInParent<Engine::Kit::ExplosiveBarrel>()) barrel->isHit = true;
    } else if (object.CompareTag("GasTank")) {
        if (auto* tank = object.GetBehaviourInParent<Engine::Kit::GasTank>()) {
            tank->isHit = true;
            if (by == HitBy::Blast) tank->SetExplosionTimer(BlastTankFuse);
        }
    }
}

std::vector<Engine::Ref<Engine::Physics::Collider>> CollidersInBlast(const Engine::Vector3& centre,
                                                                     float radius) {
    std::vector<Engine::Ref<Engine::Physics::Collider>> colliders =
        Engine::Physics::OverlapSphere(centre, radius);
    // Empty Refs go first, which makes the tag test possible. Only the collider's own object is
    // tested, so an untagged child of the player stays in.
    std::erase_if(colliders, [](const Engine::Ref<Engine::Physics::Collider>& c) {
        return !c || c->GetGameObject().CompareTag("Player");
    });
    return colliders;
}

int DamageOncePerHandler(const std::vector<Engine::Ref<Engine::Physics::Collider>>& colliders, float damage) {
    // Handlers first, then the damage: a death dealt by one hit may switch colliders of the same body off.
    std::vector<Engine::Ref<DamageHandler>> handlers;
    for (const Engine::Ref<Engine::Physics::Collider>& collider : colliders) {
        if (!collider) continue;
        DamageHandler* handler = collider->GetGameObject().GetBehaviour<DamageHandler>();
        if (!handler) continue;
        // Three colliders, two of them on one object, give two handlers, two hits and a result of
        // 2.
        if (std::find(handlers.begin(), handlers.end(), handler) != handlers.end()) continue;
        handlers.emplace_back(handler);
    }
    for (const Engine::Ref<DamageHandler>& handler : handlers)
        if (handler) DealPlayerDamage(*handler, damage);
    // Counts the handlers collected, including one whose Ref emptied before its turn.
    return static_cast<int>(handlers.size());
}

int Blast(const Engine::Vector3& centre, float radius, float damage) {
    const auto colliders = CollidersInBlast(centre, radius);
    for (const Engine::Ref<Engine::Physics::Collider>& collider : colliders)
        if (collider) MarkHit(collider->GetGameObject(), HitBy::Blast);
    return DamageOncePerHandler(colliders, damage);
}

}  // namespace MyCombat
