#pragma once
// A control hint on desktop ("Jump: Space"): keeps the label's text up to its divider and appends the
// localized name of the key, each time it is enabled (so a language change shows on the next enable).
#include "engine/core/Behaviour.h"

#include <string>

namespace Engine::UI {
class Text;
}

class DesktopControlsInfoTextElement : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DesktopControlsInfoTextElement, Engine::Behaviour)
public:
    void OnEnable() override;
    /// The plain text on this object, looked up on first use.
    Engine::UI::Text* TextComponent();

    /// The label's text cut after the first character of the last divider (nothing left without one).
    static std::string CutAtDivider(const std::string& text, const std::string& divider);

private:
    std::string _itemName;
    std::string _divider = ":";
    bool _addSpace = true;
    Engine::Ref<Engine::UI::Text> _text;
};
