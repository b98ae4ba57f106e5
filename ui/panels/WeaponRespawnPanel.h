#pragma once
// After a death in a battle that starts unarmed: respawn, with a firearm for a rewarded advertisement or
// bare-handed when skipped or when the countdown runs out.
#include "engine/ui/Button.h"
#include "ui/panels/CountdownPanel.h"

class WeaponRespawnPanel : public CountdownPanel {
    ENGINE_BEHAVIOUR(WeaponRespawnPanel, CountdownPanel)
public:
    void OnStart() override;
    void OnAdShown() override;
    void OnAdButton();
    /// Hides this panel and gets the player up.
    void OnSkipButton();

protected:
    void OnCountdownEnd() override { OnSkipButton(); }

private:
    Engine::Ref<Engine::UI::Button> _adButton;
    Engine::Ref<Engine::UI::Button> _skipButton;
};
