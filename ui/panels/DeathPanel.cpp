/*
 * Closes a run: Show sends the game-over event before it reads the score, pauses the game and
 * compares the score with the stored best. Both ways of hiding lift the pause. The buttons hand
 * over to GameFlowManager to restart or load the menu.
 */
#include "ui/panels/DeathPanel.h"

#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/GameFlowManager.h"
#include "frame/PlayerData.h"
#include "frame/ScoreCounter.h"
#include "frame/events/EventInfo.h"

#include <string>

ENGINE_REGISTER(DeathPanel) {
    t.Field("_recordScoreText", &DeathPanel::_recordScoreText)
        .Field("_scoreText", &DeathPanel::_scoreText)
        .Field("_newRecordBlock", &DeathPanel::_newRecordBlock)
        .Field("_restartButton", &DeathPanel::_restartButton)
        .Field("_menuButton", &DeathPanel::_menuButton)
        .Field("_gameOverEvent", &DeathPanel::_gameOverEvent);
}

void DeathPanel::OnStart() {
    if (Engine::UI::Button* b = _restartButton.Get())
        b->Clicked.Subscribe(this, [] { GameFlowManager::RestartScene(); });
    if (Engine::UI::Button* b = _menuButton.Get())
        b->Clicked.Subscribe(this, [] { GameFlowManager::LoadMenu(); });
}

void DeathPanel::Show() {
    PanelUI::Show();
    // The score counter stops counting on this.
    MyEventSystem::EventManager::SendEvent(_gameOverEvent);
    GameFlowManager::PauseGame(true);

    // Read before a new best is stored: with a best of 50 and a score of 70 the panel shows 50, 70
    // and the mark, and then 70 is stored.
    const int best = PlayerData::MaxScore();
    const ScoreCounter* counter = ScoreCounter::Instance.Get();
    if (!counter) Engine::Log::Error("DeathPanel: no ScoreCounter in the scene; showing a score of 0");
    const int score = counter ? counter->Score() : 0;
    if (Engine::UI::Text* t = _recordScoreText.Get()) t->SetText(std::to_string(best));
    if (Engine::UI::Text* t = _scoreText.Get()) t->SetText(std::to_string(score));
    // Set either way, so a mark left from an earlier show goes off again; an equal score is no
    // record.
    if (Engine::GameObject* block = _newRecordBlock.Get()) block->SetActive(best < score);
    // The record line keeps the old best: the new-record mark tells the rest.
    if (best < score) PlayerData::SetMaxScore(score);
}

void DeathPanel::Hide() {
    PanelUI::Hide();
    GameFlowManager::PauseGame(false);
}

void DeathPanel::HideInternal() {
    PanelUI::HideInternal();
    GameFlowManager::PauseGame(false);
}
