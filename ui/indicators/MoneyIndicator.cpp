/*
 * Follows the player's money from start until destruction, not just while enabled; each change
 * starts a one-second count.
 */
#include "ui/indicators/MoneyIndicator.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "frame/PlayerData.h"

ENGINE_REGISTER(MoneyIndicator) {
    t.Field("_countText", &MoneyIndicator::_countText);
}

void MoneyIndicator::OnStart() {
    PlayerData::MoneyChangedEvent.Subscribe<&MoneyIndicator::OnMoneyCountChanged>(this);
    // The first count runs from 0 to the current amount.
    OnMoneyCountChanged();
}

void MoneyIndicator::OnDestroy() {
    PlayerData::MoneyChangedEvent.Unsubscribe<&MoneyIndicator::OnMoneyCountChanged>(this);
}

void MoneyIndicator::OnMoneyCountChanged() {
    _count.CountTo(PlayerData::Money(), 1.0f, _countText.Get(), *this);
}
