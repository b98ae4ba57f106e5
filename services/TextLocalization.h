#pragma once
// Puts a localized text into the interface text on its object, each time it is enabled.
#include "engine/core/Behaviour.h"

#include <string>

namespace Engine::UI {
class Text;
}

class TextLocalization : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(TextLocalization, Engine::Behaviour)
public:
    void OnEnable() override { UpdateView(); }
    void UpdateView();
    /// The plain text on this object (rich text off), looked up once.
    Engine::UI::Text* TextComponent();
    /// The rich text on this object, looked up once.
    Engine::UI::Text* TmpText();

private:
    std::string _itemName;
    bool _isUpperCase = false;
    Engine::Ref<Engine::UI::Text> _textUI;
    Engine::Ref<Engine::UI::Text> _tpmText;
    bool _lookedUp = false;
    void LookUp();
};
