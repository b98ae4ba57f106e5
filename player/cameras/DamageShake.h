#pragma once
// Kicks the view when the player is hurt: a short rotation shake of this object (a pivot between the look's
// pitch and the camera's motion layers, so neither fights it), stronger for bigger hits.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

class DamageShake : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(DamageShake, Engine::Behaviour)
public:
    void OnEnable() override;
    void OnDisable() override;

    /// `fraction`: the part of the player's full health the hit took.
    void Shake(float fraction);

private:
    float _duration = 0.25f;
    float _strength = 4;  // degrees of pitch and yaw at the strongest
    float _vibrato = 28;
    Engine::Tween::Handle _shake;
};
