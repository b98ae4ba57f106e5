/*
 * Rebuilds a key hint in place on each enable. OnEnable finds the label, cuts its current text
 * after the divider and appends the localized name. The label itself is the only store of the
 * prefix, so the cut is what removes the name written by the previous enable.
 */
#include "ui/widgets/DesktopControlsInfoTextElement.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "services/Localization.h"

ENGINE_REGISTER(DesktopControlsInfoTextElement) {
    t.Field("_itemName", &DesktopControlsInfoTextElement::_itemName)
        .Field("_divider", &DesktopControlsInfoTextElement::_divider)
        .Field("_addSpace", &DesktopControlsInfoTextElement::_addSpace);
}

namespace {
// Bytes of the UTF-8 character that starts `s` (1 for anything that is not a lead byte).
size_t FirstCharLength(const std::string& s) {
    if (s.empty()) return 0;
    const auto lead = static_cast<unsigned char>(s[0]);
    size_t n = 1;
    if (lead >= 0xF0)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    // A character cut short by the end of the string counts only the bytes that are there.
    return n <= s.size() ? n : s.size();
}
}  // namespace

std::string DesktopControlsInfoTextElement::CutAtDivider(const std::string& text,
                                                         const std::string& divider) {
    if (divider.empty()) return text;
    // "Jump: Space" with ":" is found at 4 and one byte is kept after that, giving "Jump:";
    // OnEnable then adds the space and the name.
    const size_t at = text.rfind(divider);
    if (at == std::string::npos) return "";
    return text.substr(0, at + FirstCharLength(divider));
}

Engine::UI::Text* DesktopControlsInfoTextElement::TextComponent() {
    // A failed search leaves the reference empty, so the next call searches again.
    if (!_text) {
        // The plain label first; a rich one serves when it is all there is.
        for (Engine::UI::Text* t : GetGameObject().GetBehaviours<Engine::UI::Text>()) {
            // Stops at the first label that is not rich text, in the order the object lists them.
            if (!t->richText) {
                _text = t;
                break;
            }
        }
        if (!_text) _text = GetBehaviour<Engine::UI::Text>();
    }
    return _text.Get();
}

void DesktopControlsInfoTextElement::OnEnable() {
    Engine::UI::Text* label = TextComponent();
    if (!label) return;
    std::string text = CutAtDivider(label->text, _divider);
    if (_addSpace) text += ' ';
    text += LocalizationManager::GetText(_itemName);
    label->SetText(std::move(text));
}
