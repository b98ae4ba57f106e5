#pragma once
// Sets the frame-rate cap and shows the frames counted over each real second in a label.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <cstdint>

namespace Engine::UI {
class Text;
}

class FrameCounter : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(FrameCounter, Engine::Behaviour)
public:
    void OnStart() override;
    void OnFrame() override;
    int32_t LastFps() const { return _lastFps; }

private:
    void ShowFps();

    int32_t _targetFps = 60;
    float _timer = 0;
    int32_t _counter = 0;
    int32_t _lastFps = 0;
    Engine::Ref<Engine::UI::Text> _label;
};
