/*
 * Connects the money-changed event to a CountTween; LastCount gives the amount being counted to,
 * which the text may not have reached yet.
 */
#pragma once
// The player's money, counting to each new amount.
#include "ui/indicators/CountTween.h"
#include "ui/widgets/SimpleBlockUI.h"

namespace Engine::UI {
class Text;
}

class MoneyIndicator : public SimpleBlockUI {
    ENGINE_BEHAVIOUR(MoneyIndicator, SimpleBlockUI)
public:
    void OnStart() override;
    void OnDestroy() override;
    void OnMoneyCountChanged();
    int LastCount() const { return _count.LastCount(); }

private:
    Engine::Ref<Engine::UI::Text> _countText;
    CountTween _count;
};
