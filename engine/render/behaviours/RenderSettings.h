#pragma once
// Per-scene lighting environment: ambient light and distance fog.
//
//   {"type": "Engine::Render::RenderSettings", "ambientColor": "#B4C8E6FF", "ambientIntensity": 0.35,
//    "fogEnabled": true, "fogColor": "#A0B4C8FF", "fogStart": 30, "fogEnd": 120}
//
// Read every frame (the game tweens the ambient intensity). With several enabled, the one in the active
// scene wins; with none, ambient is white at 0.3 and there is no fog.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine::Render {

class RenderSettings : public Behaviour {
    ENGINE_BEHAVIOUR(RenderSettings, Behaviour)
public:
    Color ambientColor{};
    float ambientIntensity = 0.3f;
    bool fogEnabled = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 10.0f;  // metres from the camera
    float fogEnd = 100.0f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::Render
