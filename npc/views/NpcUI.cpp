/*
 * Gives the label a random nickname at start and switches its whole object off when the health
 * controller reports a death. Show and Hide can also be called from outside.
 */
#include "npc/views/NpcUI.h"

#include "combat/HealthController.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "npc/views/NicknamesManager.h"

ENGINE_REGISTER(NpcUI) {
    t.Field("nicknameText", &NpcUI::nicknameText).Field("healthController", &NpcUI::healthController);
    t.Method("Show", &NpcUI::Show).Method("Hide", &NpcUI::Hide);
}

void NpcUI::OnStart() {
    // Without a manager the text authored in the scene stays.
    if (NicknamesManager* names = NicknamesManager::Instance.Get())
        if (Engine::UI::Text* text = nicknameText.Get()) text->SetText(names->GetRandomNickname());
    if (HealthController* health = healthController.Get()) health->DeathEvent.Subscribe<&NpcUI::Hide>(this);
}

void NpcUI::Show() {
    GetGameObject().SetActive(true);
}

void NpcUI::Hide() {
    // Drops the subscription made in OnStart, so a death after an earlier Hide no longer calls
    // this. Show does not subscribe again.
    if (HealthController* health = healthController.Get()) health->DeathEvent.Unsubscribe<&NpcUI::Hide>(this);
    GetGameObject().SetActive(false);
}
