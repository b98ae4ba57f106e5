#pragma once
// The panel manager: every panel of the game, addressed by class. Showing a full panel hides the open ones;
// a sub-panel opens on top.
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "frame/GameScreens.h"
#include "ui/PanelUI.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TextBlock;

class UIManager : public Engine::Behaviour, public IGameScreens {
    ENGINE_BEHAVIOUR(UIManager, Engine::Behaviour)
public:
    static inline Engine::Ref<UIManager> Instance;

    void OnCreate() override;
    void OnDestroy() override;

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
    /// Drops a delayed show that has not happened yet when its panel is a T.
    template <class T>
    void CancelDelayedShow() {
        if (dynamic_cast<T*>(_waitingPanel.Get())) _waitingPanel.Reset();
    }

    void ShowPanel(PanelUI* panel);
    void HideAllActivePanels();
    void AddActivePanel(PanelUI* panel);
    void RemoveActivePanel(PanelUI* panel);
    void OnHide(PanelUI* panel) { RemoveActivePanel(panel); }

    /// Panels shown and not closed through Hide, in the order they were first shown.
    std::vector<PanelUI*> ActivePanels() const;

    /// Closes `panel` and shows again the panels that opening it hid (a scene change that did not happen).
    void Uncover(PanelUI* panel);
    /// Shows a short localized message over every panel for a few seconds.
    void ShowNotice(std::string_view itemName);
    /// A scene change failed: the player stays where they were, and is told.
    void OnSceneLoadFailed(const std::string& sceneName);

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
    std::vector<Engine::Ref<PanelUI>> _covered;  // visible until the last full panel was shown
    Engine::Ref<TextBlock> _notice;
    float _noticeSeconds = 4;
};
