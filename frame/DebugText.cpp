#include "frame/DebugText.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(DebugText) {
    t.Field("_dynamicMode", &DebugText::_dynamicMode).Field("_textField", &DebugText::_textField);
}

void DebugText::Log(std::string_view text, bool isFrame) {
    Engine::UI::Text* field = _textField.Get();
    if (isFrame) {
        _frameText.append(text).append("\n");
        if (field) field->SetText(_frameText);
    } else if (field) {
        field->SetText(field->text + std::string(text) + "\n");
    }
}

void DebugText::OnAfterFrame() {
    // The field keeps showing the last frame's lines until the next frame writes its own.
    if (_dynamicMode) _frameText.clear();
}
