#pragma once
// Shows a label over a character only while the view is near enough to read it: past the range the label's
// canvas stops drawing (a battle full of far-off name plates is clutter and costs every frame). A little
// hysteresis keeps it from flickering at the edge.
#include "engine/core/Behaviour.h"

namespace Engine::UI {
class Canvas;
}

class LabelRange : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LabelRange, Engine::Behaviour)
public:
    void OnAfterFrame() override;
    bool IsInRange() const { return _inRange; }

private:
    float _showDistance = 25;
    float _hysteresis = 2;
    bool _inRange = true;
    Engine::Ref<Engine::UI::Canvas> _canvas;
};
