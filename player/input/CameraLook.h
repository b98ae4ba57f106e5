#pragma once
// The first-person look as the game shapes it: each component of the look input goes through a response
// curve (small inputs fine, large ones fast), then everything is scaled by the player's stored look
// sensitivity. Every shaped frame is announced to FrameInputEvent (for things that follow the view).
#include "engine/core/Event.h"
#include "engine/input/Curve.h"
#include "engine/weaponkit/look/CameraLook.h"

class CameraLook : public Engine::Kit::CameraLook {
    ENGINE_BEHAVIOUR(CameraLook, Engine::Kit::CameraLook)
public:
    /// The shaped look vector of each frame (degrees per second).
    static inline Engine::Event<Engine::Vector2> FrameInputEvent;

    /// The shaping alone: curve, scale and multiplier per component, times the stored sensitivity.
    Engine::Vector2 Shape(Engine::Vector2 input);

protected:
    Engine::Vector2 ShapeInput(Engine::Vector2 input) override;

private:
    float ShapeComponent(float a);

    Engine::Input::Curve _senseEase = Engine::Input::Curve::Linear(0, 0, 1, 1);
    float _inputScale = 1;
    float _senseMulti = 1;
    bool _reportedScale = false;
};
