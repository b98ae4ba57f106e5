#pragma once
// The label over an NPC: a nickname from the scene's list, hidden for good when the NPC dies.
#include "engine/core/Behaviour.h"

class HealthController;
namespace Engine::UI {
class Text;
}

class NpcUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NpcUI, Engine::Behaviour)
public:
    void OnStart() override;
    void Show();
    void Hide();

private:
    Engine::Ref<Engine::UI::Text> nicknameText;
    Engine::Ref<HealthController> healthController;
};
