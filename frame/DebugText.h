#pragma once
// An on-screen log for development builds. Frame lines are rewritten every frame in dynamic mode; other
// lines pile up in the field.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <string>
#include <string_view>

namespace Engine::UI {
class Text;
}

class DebugText : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DebugText, Engine::Behaviour)
public:
    static inline Engine::Ref<DebugText> Instance;

    void OnCreate() override { Instance = this; }
    void OnAfterFrame() override;
    void Log(std::string_view text, bool isFrame);

private:
    bool _dynamicMode = true;
    Engine::Ref<Engine::UI::Text> _textField;
    std::string _frameText;
};
