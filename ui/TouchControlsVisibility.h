#pragma once
// Shows the on-screen controls while they are of use: only where the game mode has them, and only once a
// finger touched the screen. Mouse or keyboard use hides them again a few seconds later, unless a finger
// comes back first. Sits on a full-screen, see-through image at the back of the battle panel, so a touch
// anywhere reaches it, and switches the controls' root object (not its own).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/PointerEvents.h"

#include <limits>
#include <vector>

class TouchControlsVisibility : public Engine::Behaviour, public Engine::UI::IPointerDownHandler {
    ENGINE_BEHAVIOUR(TouchControlsVisibility, Engine::Behaviour)
public:
    /// Whether the current game mode uses the controls at all.
    void SetAllowed(bool allowed);
    bool IsAllowed() const { return _allowed; }
    /// Armed modes show every control; the monster modes walk, look and jump but carry no weapon: of the
    /// buttons only those in `kept` show, the sticks and pads always do.
    void SetArmed(bool armed, std::vector<Engine::Ref<Engine::GameObject>> kept = {});
    /// True once a finger was seen and no later mouse or keyboard use hid the controls again.
    bool IsTouchActive() const { return _touchActive; }

    void OnEnable() override;
    void OnFrame() override;
    void OnPointerDown(Engine::UI::PointerEvent& e) override;

private:
    void TouchSeen();
    /// Some stick, pad or button among the controls is held.
    bool ControlHeld() const;
    static bool DesktopInputUsed();
    void Apply();

    Engine::Ref<Engine::GameObject> _controls;
    /// Real seconds after the last mouse or keyboard use before the controls go.
    float _hideAfter = 3;

    bool _allowed = true;
    bool _armed = true;
    std::vector<Engine::Ref<Engine::GameObject>> _keptUnarmed;
    bool _touchActive = false;
    double _lastTouch = -std::numeric_limits<double>::infinity();
    double _lastDesktopUse = -std::numeric_limits<double>::infinity();
};
