#include "combat/DamageTrigger.h"

#include "combat/HealthController.h"
#include "combat/IAddExpLabel.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Collider.h"

#include <algorithm>

ENGINE_REGISTER(DamageTrigger) {
    t.Field("_tags", &DamageTrigger::_tags)
        .Field("_damage", &DamageTrigger::_damage)
        .Field("onDamageEvent", &DamageTrigger::onDamageEvent)
        .Field("isPlayer", &DamageTrigger::isPlayer);
}

void DamageTrigger::OnTriggerEnter(Engine::Physics::Collider& other) {
    Engine::GameObject& target = other.GetGameObject();
    if (std::none_of(_tags.begin(), _tags.end(),
                     [&](const std::string& tag) { return target.CompareTag(tag); }))
        return;
    DamageHandler* handler = target.GetBehaviour<DamageHandler>();
    // A body that is already dead takes no damage, so its entries are no hits: a corpse pushed back into
    // the zone must not count as another kill.
    if (!handler || !handler->IsActive()) return;
    handler->TakeDamage(_damage);
    // The character's label may sit on an object above its hit collider.
    if (isPlayer)
        if (IAddExpLabel* label = target.GetBehaviourInParent<IAddExpLabel>()) label->ShowAddExpUI();
    onDamageEvent.Invoke();
}
