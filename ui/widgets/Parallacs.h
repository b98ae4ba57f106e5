#pragma once
// A looping backdrop: layers drift right for a period, then back left for the same period (the deeper
// ones faster), and are put back where they started after each return, so rounding never adds up.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <vector>

namespace Engine::UI {
class RectTransform;
}

class Parallacs : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Parallacs, Engine::Behaviour)
public:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

    /// Starts the drift, towards the right first.
    void StartAnimation();

private:
    Engine::Routine Drift(float direction);

    float _baseSpeed = 10;
    float _layerSpeedRatio = 0.5f;
    float _periodSec = 5;
    std::vector<Engine::Ref<Engine::UI::RectTransform>> _layers;
    bool _playOnStart = true;
    std::vector<Engine::Vector2> _defaultPositions;
};
