#include "ui/widgets/SavingNoticeUI.h"

#include "engine/core/ReflectImpl.h"
#include "engine/settings/Settings.h"
#include "ui/widgets/TextBlock.h"

ENGINE_REGISTER(SavingNoticeUI) {
    t.Field("_textBlock", &SavingNoticeUI::_textBlock).Field("_showTime", &SavingNoticeUI::_showTime);
}

void SavingNoticeUI::OnStart() {
    const std::string problem = Engine::Settings::SavingProblem();
    if (problem.empty()) return;
    if (TextBlock* block = _textBlock.Get()) block->Show(problem, _showTime, true, true);
}
