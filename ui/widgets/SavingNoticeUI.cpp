#include "ui/widgets/SavingNoticeUI.h"

#include "engine/core/ReflectImpl.h"
#include "engine/settings/Settings.h"
#include "services/Localization.h"
#include "ui/widgets/TextBlock.h"

ENGINE_REGISTER(SavingNoticeUI) {
    t.Field("_textBlock", &SavingNoticeUI::_textBlock).Field("_showTime", &SavingNoticeUI::_showTime);
}

void SavingNoticeUI::OnStart() {
    // The reason (a path, a system error) is in the log; the player gets one sentence in their language.
    if (Engine::Settings::SavingProblem().empty()) return;
    if (TextBlock* block = _textBlock.Get())
        block->Show(LocalizationManager::GetText("saving_unavailable"), _showTime, true, true);
}
