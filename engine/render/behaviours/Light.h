#pragma once
// The scene's directional light (sun): it shines along its object's forward axis.
//
//   {"type": "Engine::Render::Light", "color": "#FFF4E0FF", "intensity": 1.1}
//
// The fields are read every frame, so tweening them changes the picture at once. With several lights
// enabled, the one in the active scene wins (the first enabled there, else the first enabled anywhere).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace Engine::Render {

class Light : public Behaviour {
    ENGINE_BEHAVIOUR(Light, Behaviour)
public:
    Color color{};
    float intensity = 1.0f;

    /// The way the light travels, in world space.
    Vector3 Direction() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine::Render
