/*
 * Shows the level and its progress from PlayerData, redrawing both on each level or experience
 * change while enabled.
 */
#include "ui/indicators/LevelIndicator.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "frame/PlayerData.h"
#include "ui/widgets/MySlider.h"

#include <fmt/format.h>

ENGINE_REGISTER(LevelIndicator) {
    t.Field("_levelText", &LevelIndicator::_levelText).Field("_expSlider", &LevelIndicator::_expSlider);
}

void LevelIndicator::OnEnable() {
    PlayerData::LevelChangedEvent.Subscribe<&LevelIndicator::OnLevelChanged>(this);
    PlayerData::ExpChangedEvent.Subscribe<&LevelIndicator::OnExpChanged>(this);
    // Changes made while disabled were not heard, so the display catches up here.
    UpdateUI();
}

void LevelIndicator::OnDisable() {
    PlayerData::LevelChangedEvent.Unsubscribe<&LevelIndicator::OnLevelChanged>(this);
    PlayerData::ExpChangedEvent.Unsubscribe<&LevelIndicator::OnExpChanged>(this);
}

void LevelIndicator::UpdateUI() {
    // The text shows one more than the stored level: ExpLevel() 0 reads "关卡1".
    if (Engine::UI::Text* t = _levelText.Get()) t->SetText(fmt::format("关卡{}", PlayerData::ExpLevel() + 1));
    if (MySlider* s = _expSlider.Get()) s->SetAmount(PlayerData::LevelProgress());
}
