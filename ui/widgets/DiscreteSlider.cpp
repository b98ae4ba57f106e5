/*
 * Maps a 0..1 amount to a pointer position and that position to a slot. SetSliderAmount measures
 * the row on first use, moves the pointer and calls CheckSlotIndex, which raises the event only
 * when the index changes.
 */
#include "ui/widgets/DiscreteSlider.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <limits>

ENGINE_REGISTER(DiscreteSlider) {
    t.Field("SlotValues", &DiscreteSlider::SlotValues)
        .Field("_slotsHolder", &DiscreteSlider::_slotsHolder)
        .Field("_pointer", &DiscreteSlider::_pointer);
    t.Method("SetSliderAmount", &DiscreteSlider::SetSliderAmount);
}

namespace {
// Towards zero, held inside int range (a slot size over zero slots is infinite).
int Truncate(float value) {
    // Zero width over zero slots gives NaN, which clamp would let through to an undefined
    // conversion to int.
    if (std::isnan(value)) return 0;
    constexpr float lo = static_cast<float>(std::numeric_limits<int>::min());
    // The int maximum rounds up to 2^31 as a float and no longer fits an int; half of it rounds to
    // 2^30, which does.
    constexpr float hi = static_cast<float>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::clamp(value, lo, hi));
}
}  // namespace

void DiscreteSlider::Init() {
    if (_isInit) return;
    _isInit = true;
    _holderSize = _slotsHolder ? _slotsHolder->Size().x : 0.0f;
    // Measured once: a 500 wide row with 5 slots gives 100 each.
    _slotSize = _holderSize / static_cast<float>(SlotValues.size());
    _lastSlotIndex = -1;
}

void DiscreteSlider::SetSliderAmount(float amount) {
    Init();
    if (Engine::UI::RectTransform* pointer = _pointer.Get()) {
        const Engine::Vector2 position = pointer->AnchoredPosition();
        pointer->SetAnchoredPosition({_holderSize * amount, position.y});
    }
    CheckSlotIndex();
}

void DiscreteSlider::CheckSlotIndex() {
    Engine::UI::RectTransform* pointer = _pointer.Get();
    if (!pointer || SlotValues.empty()) return;
    // A slot narrower than one unit truncates to 0, which selects slot 0 instead of dividing by
    // zero.
    const int slotSize = Truncate(_slotSize);
    const int count = static_cast<int>(SlotValues.size());
    // With slots of 100, x 250 gives slot 2; x 500, the row's far end, gives 5 and is held to slot
    // 4.
    const int index =
        slotSize == 0 ? 0 : std::clamp(Truncate(pointer->AnchoredPosition().x) / slotSize, 0, count - 1);
    // The last index starts at -1, so the first check that gets here raises the event.
    if (index == _lastSlotIndex) return;
    _lastSlotIndex = index;
    ValueChangedEvent.Raise(static_cast<float>(SlotValues[static_cast<size_t>(index)]));
}
