#pragma once
// How a health bar reads: the fill is hp / maxHp, the number "{hp}/{maxHp}" with both rounded up.
#include <string>

class MySlider;

namespace HealthBar {

/// hp 99.2 of 100 reads "100/100".
std::string Text(float hp, float maxHp);
/// Fills `slider` and writes its number; nothing without a slider.
void Show(MySlider* slider, float hp, float maxHp);

}  // namespace HealthBar
