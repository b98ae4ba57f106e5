#pragma once
// A pointer sliding over a row of equal slots, each worth a multiplier; reports the slot's value each time
// the pointer enters another slot.
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <vector>

namespace Engine::UI {
class RectTransform;
}

class DiscreteSlider : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DiscreteSlider, Engine::Behaviour)
public:
    std::vector<int> SlotValues{2, 3, 5, 3, 2};
    /// The value of the slot the pointer just entered.
    Engine::Event<float> ValueChangedEvent;

    /// Once: measures the slot row.
    void Init();
    /// Puts the pointer at `amount` (0..1) of the row's width, keeping its height, then checks its slot.
    void SetSliderAmount(float amount);
    void CheckSlotIndex();

    int LastSlotIndex() const { return _lastSlotIndex; }

private:
    Engine::Ref<Engine::UI::RectTransform> _slotsHolder;
    Engine::Ref<Engine::UI::RectTransform> _pointer;
    bool _isInit = false;
    float _slotSize = 0;
    float _holderSize = 0;
    int _lastSlotIndex = -1;
};
