#pragma once
// A needle that turns between two angles to show an amount.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine::UI {
class RectTransform;
}

class NeedleIndicator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NeedleIndicator, Engine::Behaviour)
public:
    /// 0 points at the minimum angle, 1 at the maximum (clamped); shows the indicator.
    void SetAmount(float amount);
    void Hide();

private:
    Engine::Ref<Engine::UI::RectTransform> _needleTransform;
    Engine::Vector3 _minAngle{0, 0, 90};
    Engine::Vector3 _maxAngle{0, 0, -90};
};
