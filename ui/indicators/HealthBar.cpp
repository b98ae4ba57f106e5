/*
 * Turns health into a slider's fill and label; a maximum of zero or less gives an empty bar
 * instead of a division by zero.
 */
#include "ui/indicators/HealthBar.h"

#include "ui/widgets/MySlider.h"

#include <fmt/format.h>
#include <cmath>

namespace HealthBar {

std::string Text(float hp, float maxHp) {
    return fmt::format("{}/{}", static_cast<long long>(std::ceil(hp)),
                       static_cast<long long>(std::ceil(maxHp)));
}

void Show(MySlider* slider, float hp, float maxHp) {
    if (!slider) return;
    slider->SetAmount(maxHp > 0 ? hp / maxHp : 0.0f);
    slider->SetText(Text(hp, maxHp));
}

}  // namespace HealthBar
