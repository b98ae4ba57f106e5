#pragma once
// Base of every full-screen panel of the interface.
#include "engine/core/Behaviour.h"

class PanelUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PanelUI, Engine::Behaviour)
public:
    bool IsSubPanel() const { return _isSubPanel; }

    /// Activates the panel's object.
    virtual void Show();
    /// Deactivates it and leaves the manager's list of open panels: the close a panel's own buttons use.
    virtual void Hide();
    /// Deactivates it only; the manager uses it while it walks its list of open panels.
    virtual void HideInternal();

protected:
    /// True: opening this panel leaves the other open panels visible.
    bool _isSubPanel = false;
};

/// The full panel shown while a scene loads.
class LoadingPanel : public PanelUI {
    ENGINE_BEHAVIOUR(LoadingPanel, PanelUI)
};
