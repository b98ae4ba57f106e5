/*
 * Passes the spawner's patrol area to the AiController and turns a loss of health into a flinch of
 * the AiCharacter. OnStart must run before health changes can be noticed.
 */
#include "npc/allies/AllyLink.h"

#include "combat/HealthController.h"
#include "engine/aikit/AiCharacter.h"
#include "engine/aikit/AiController.h"
#include "engine/aikit/PatrolArea.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MyNpc::AllyLink) {}

namespace MyNpc {

void AllyLink::OnStart() {
    _health = GetBehaviour<HealthController>();
    if (HealthController* health = _health.Get()) {
        // The starting health is stored first, so the first change has a true value to compare
        // with.
        _lastHp = health->Hp;
        health->HealthChangedEvent.Subscribe<&AllyLink::HandleHealthChanged>(this);
    }
}

void AllyLink::SetPatrolArea(Engine::GameObject* area) {
    auto* brain = GetBehaviour<Engine::AiKit::AiController>();
    if (!area || !brain) return;
    auto* patrol = area->GetBehaviour<Engine::AiKit::PatrolArea>();
    if (!patrol) {
        Engine::Log::Error("Ally \"{}\": the patrol area \"{}\" has no PatrolArea", GetGameObject().Path(),
                           area->Path());
        return;
    }
    brain->SetPatrolArea(patrol);
}

void AllyLink::HandleHealthChanged(float hp, float) {
    // A fall from 100 to 80 flinches; healing from 80 to 100 does not, nor does the fatal drop
    // from 20 to 0.
    const bool hurt = hp < _lastHp;
    _lastHp = hp;
    if (!hurt || hp <= 0) return;
    if (auto* body = GetBehaviour<Engine::AiKit::AiCharacter>()) body->Hit();
}

}  // namespace MyNpc
