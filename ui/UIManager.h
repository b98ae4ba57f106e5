#pragma once
// The panel manager: every panel of the game, addressed by class. Showing a full panel hides the open ones;
// a sub-panel opens on top.
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "frame/GameScreens.h"
#include "ui/PanelUI.h"

#include <unordered_map>
#include <vector>

class UIManager : public Engine::Behaviour, public IGameScreens {
    ENGINE_BEHAVIOUR(UIManager, Engine::Behaviour)
public:
    static inline Engine::Ref<UIManager> Instance;

    void OnCreate() override;

    /// Shows the panel of class T and returns it; null (with an error line) when the interface has none.
    template <class T>
    T* ShowPanel() {
        T* panel = GetPanel<T>();
        if (panel) ShowPanel(panel);
        return panel;
    }
    /// Shows the panel of class T after `delaySec` seconds of game time; a later request replaces this one.
    template <class T>
    T* ShowPanel(float delaySec) {
        T* panel = GetPanel<T>();
        if (panel) ShowPanelDelayed(panel, delaySec);
        return panel;
    }
    template <class T>
    T* GetPanel() const {
        return static_cast<T*>(FindPanel(T::StaticType()));
    }

    void ShowPanel(PanelUI* panel);
    void HideAllActivePanels();
    void AddActivePanel(PanelUI* panel);
    void RemoveActivePanel(PanelUI* panel);
    void OnHide(PanelUI* panel) { RemoveActivePanel(panel); }

    /// Panels shown and not closed through Hide, in the order they were first shown.
    std::vector<PanelUI*> ActivePanels() const;

    // The game flow's screens.
    void ShowLoading() override { ShowPanel<LoadingPanel>(); }
    void ShowMenu() override;
    void ShowBattle() override;
    void ShowGameMode(GameMode mode) override;

private:
    PanelUI* FindPanel(const Engine::TypeInfo& type) const;
    void ShowPanelDelayed(PanelUI* panel, float delaySec);
    Engine::Routine WaitAndShow(float delaySec);

    std::unordered_map<const Engine::TypeInfo*, Engine::Ref<PanelUI>> _panels;
    std::vector<Engine::Ref<PanelUI>> _activePanels;
    Engine::Ref<PanelUI> _waitingPanel;
};
