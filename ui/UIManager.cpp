/*
 * Finds panels by class in a map filled at creation, and shows them one full panel at a time.
 * Showing a full panel notes in `_covered` what was visible, hides the listed panels, then lists
 * and shows the new one; a sub-panel skips the noting and hiding. Uncover plays that note back,
 * which is how a failed scene load returns the player to the screen they came from. Delayed shows
 * share one waiting slot, so a new request replaces the pending one.
 */
#include "ui/UIManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "frame/SceneLoader.h"
#include "services/Localization.h"
#include "ui/GamePanel.h"
#include "ui/MenuPanel.h"
#include "ui/widgets/TextBlock.h"

#include <algorithm>

ENGINE_REGISTER(UIManager) {
    t.Field("_notice", &UIManager::_notice).Field("_noticeSeconds", &UIManager::_noticeSeconds);
}

void UIManager::OnCreate() {
    Instance = this;
    SceneLoader::SceneLoadFailedEvent.Subscribe<&UIManager::OnSceneLoadFailed>(this);
    IGameScreens::Register(*this);
    // Every panel below the manager, hidden ones included.
    for (PanelUI* panel : GetGameObject().GetBehavioursInChildren<PanelUI>(true)) {
        // The key is the panel's own class, so GetPanel has to name that exact class; asking for
        // its base class does not find it.
        const Engine::TypeInfo* type = &panel->GetType();
        if (_panels.count(type) && _panels[type]) {
            Engine::Log::Error("UIManager: two panels of class {} (\"{}\" and \"{}\"); keeping the first",
                               type->name, _panels[type]->GetGameObject().Path(),
                               panel->GetGameObject().Path());
            continue;
        }
        _panels[type] = panel;
    }
}

void UIManager::OnDestroy() {
    SceneLoader::SceneLoadFailedEvent.Unsubscribe<&UIManager::OnSceneLoadFailed>(this);
}

PanelUI* UIManager::FindPanel(const Engine::TypeInfo& type) const {
    auto it = _panels.find(&type);
    // An unknown class and an entry whose reference is empty both give null and the error line.
    PanelUI* panel = it == _panels.end() ? nullptr : it->second.Get();
    if (!panel) Engine::Log::Error("UIManager: the interface has no panel of class {}", type.name);
    return panel;
}

void UIManager::ShowPanel(PanelUI* panel) {
    if (!panel) return;
    if (!panel->IsSubPanel()) {
        // Showing a full panel that is already open keeps the earlier note. Rewriting it would
        // record the panel itself, and Uncover could no longer reach the screen before it.
        if (!panel->GetGameObject().ActiveSelf()) {
            _covered.clear();
            for (const auto& ref : _activePanels)
                if (PanelUI* p = ref.Get(); p && p->GetGameObject().ActiveSelf()) _covered.push_back(ref);
        }
        // Must come before Show: DeathPanel and PausePanel unpause in HideInternal and pause in
        // Show, so the other order would leave the game running under the new panel.
        HideAllActivePanels();
    }
    AddActivePanel(panel);
    panel->Show();
}

void UIManager::Uncover(PanelUI* panel) {
    if (!panel || !panel->GetGameObject().ActiveSelf()) return;
    // Taken out of the member first, so a Hide or Show that opens another full panel cannot change
    // the list during the loop.
    const std::vector<Engine::Ref<PanelUI>> covered = std::move(_covered);
    _covered.clear();
    panel->Hide();
    // The full panel first, then the sub-panels that were open over it.
    for (const bool sub : {false, true})
        for (const auto& ref : covered)
            if (PanelUI* p = ref.Get(); p && p->IsSubPanel() == sub) {
                // Bypasses ShowPanel, which for a full panel would hide the listed panels and
                // start a new note.
                AddActivePanel(p);
                p->Show();
            }
}

void UIManager::ShowNotice(std::string_view itemName) {
    if (TextBlock* notice = _notice.Get())
        notice->Show(LocalizationManager::GetText(itemName), _noticeSeconds, true, true);
}

void UIManager::OnSceneLoadFailed(const std::string& /*sceneName*/) {
    if (LoadingPanel* loading = GetPanel<LoadingPanel>()) Uncover(loading);
    ShowNotice("scene_load_failed");
}

void UIManager::HideAllActivePanels() {
    // The list itself stays as it is: a hidden full panel remains listed until it closes itself.
    const std::vector<Engine::Ref<PanelUI>> snapshot = _activePanels;
    // Walks the copy, so a HideInternal that changes the active list does not upset the loop.
    for (const auto& ref : snapshot)
        if (PanelUI* p = ref.Get()) p->HideInternal();
}

void UIManager::AddActivePanel(PanelUI* panel) {
    if (std::none_of(_activePanels.begin(), _activePanels.end(),
                     [&](const auto& r) { return r.Get() == panel; }))
        _activePanels.emplace_back(panel);
}

void UIManager::RemoveActivePanel(PanelUI* panel) {
    std::erase_if(_activePanels, [&](const auto& r) { return r.Get() == panel; });
}

std::vector<PanelUI*> UIManager::ActivePanels() const {
    std::vector<PanelUI*> out;
    for (const auto& r : _activePanels)
        if (PanelUI* p = r.Get()) out.push_back(p);
    return out;
}

void UIManager::ShowPanelDelayed(PanelUI* panel, float delaySec) {
    _waitingPanel = panel;
    // The wait is the only routine the manager starts, so this cancels just the previous request.
    StopAllRoutines();
    StartRoutine(WaitAndShow(delaySec));
}

Engine::Routine UIManager::WaitAndShow(float delaySec) {
    co_await Engine::WaitForSeconds{delaySec};
    // Empty if CancelDelayedShow dropped the request during the wait; nothing is shown then.
    if (PanelUI* panel = _waitingPanel.Get()) {
        ShowPanel(panel);
        _waitingPanel.Reset();
    }
}

void UIManager::ShowMenu() {
    ShowPanel<MenuPanel>();
}

void UIManager::ShowBattle() {
    ShowPanel<GamePanel>();
}

void UIManager::ShowGameMode(GameMode mode) {
    GamePanel* panel = GetPanel<GamePanel>();
    if (!panel) return;
    switch (mode) {
        case GameMode::HUMAN:
        case GameMode::AGENTS:
            panel->HandleHumanGameMode();
            break;
        case GameMode::NEXTBOT:
            panel->HandleNextbotGameMode();
            break;
        case GameMode::TOILETS:
            panel->HandleToiletGameMode();
            break;
    }
}
