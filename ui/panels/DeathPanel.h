#pragma once
// The end of a run: the score and the best score, a new-record mark, restart or back to the menu.
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/PanelUI.h"

namespace MyEventSystem {
class EventInfo;
}

class DeathPanel : public PanelUI {
    ENGINE_BEHAVIOUR(DeathPanel, PanelUI)
public:
    void OnStart() override;
    /// Tells the bus the game is over, pauses, shows the score against the best and stores a new best.
    void Show() override;
    void Hide() override;
    void HideInternal() override;

private:
    Engine::Ref<Engine::UI::Text> _recordScoreText;
    Engine::Ref<Engine::UI::Text> _scoreText;
    Engine::Ref<Engine::GameObject> _newRecordBlock;
    Engine::Ref<Engine::UI::Button> _restartButton;
    Engine::Ref<Engine::UI::Button> _menuButton;
    MyEventSystem::EventInfo* _gameOverEvent = nullptr;
};
