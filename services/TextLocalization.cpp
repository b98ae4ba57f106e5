/*
 * Fetches the text for the item name in the current language, upper-cases it if asked, and sets it
 * on a text component of the same object. A plain component wins over a rich one, and with neither
 * nothing is set.
 */
#include "services/TextLocalization.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/text/UpperCase.h"
#include "engine/ui/Text.h"
#include "services/Localization.h"

ENGINE_REGISTER(TextLocalization) {
    t.Field("_itemName", &TextLocalization::_itemName).Field("_isUpperCase", &TextLocalization::_isUpperCase);
    t.Method("UpdateView", &TextLocalization::UpdateView);
}

void TextLocalization::LookUp() {
    // One live reference of either kind is enough to skip the search. With none, each call
    // searches again, so a text added later is still found.
    if (_lookedUp && (_textUI || _tpmText)) return;
    _lookedUp = true;
    // The first component of each kind is kept; further ones are ignored.
    for (Engine::UI::Text* t : GetGameObject().GetBehaviours<Engine::UI::Text>()) {
        if (!t->richText && !_textUI) _textUI = t;
        if (t->richText && !_tpmText) _tpmText = t;
    }
}

Engine::UI::Text* TextLocalization::TextComponent() {
    LookUp();
    return _textUI.Get();
}

Engine::UI::Text* TextLocalization::TmpText() {
    LookUp();
    return _tpmText.Get();
}

void TextLocalization::UpdateView() {
    std::string text = LocalizationManager::GetText(_itemName);
    if (_isUpperCase) text = Engine::Text::ToUpperInvariant(text);
    if (Engine::UI::Text* plain = TextComponent())
        plain->SetText(std::move(text));
    else if (Engine::UI::Text* rich = TmpText())
        rich->SetText(std::move(text));
}
