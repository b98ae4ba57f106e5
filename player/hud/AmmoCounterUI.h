#pragma once
// The ammunition read-out of the equipped weapon, "current / reserve", red once the magazine is empty, and
// the grenades left. It follows whatever the character has equipped each frame.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <string>

namespace Engine::Kit {
class CharacterBehaviour;
}
namespace Engine::UI {
class Text;
}

class AmmoCounterUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(AmmoCounterUI, Engine::Behaviour)
public:
    void OnFrame() override;

    /// "current / reserve"; an unlimited reserve (negative) reads "∞".
    static std::string AmmoText(int current, int reserve);

private:
    void Show(const std::string& ammo, bool empty, const std::string& grenades);

    /// Authored, or the first character in the loaded scenes (looked for again whenever it is gone).
    Engine::Ref<Engine::Kit::CharacterBehaviour> _character;
    Engine::Ref<Engine::UI::Text> _ammoText;
    Engine::Ref<Engine::UI::Text> _grenadeText;
    Engine::Color _color{1, 1, 1, 1};
    Engine::Color _emptyColor{0.95f, 0.2f, 0.15f, 1};
};
