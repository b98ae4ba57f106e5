/*
 * While enabled, listens for damage to the player and answers each hit with one rotation shake.
 */
#include "player/cameras/DamageShake.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "player/hud/DamageFlashUI.h"

#include <algorithm>

ENGINE_REGISTER(DamageShake) {
    t.Field("_duration", &DamageShake::_duration)
        .Field("_strength", &DamageShake::_strength)
        .Field("_vibrato", &DamageShake::_vibrato);
}

void DamageShake::OnEnable() {
    DamageFlashUI::PlayerDamaged.Subscribe<&DamageShake::Shake>(this);
}

void DamageShake::OnDisable() {
    DamageFlashUI::PlayerDamaged.Unsubscribe<&DamageShake::Shake>(this);
    // Finishes a running shake, so the pivot is not left tilted.
    _shake.Kill(true);
}

void DamageShake::Shake(float fraction) {
    // A new hit restarts from the rest pose, so shakes never stack into a tilted view.
    _shake.Kill(true);
    // With the default strength 4, a hit of 0.1 gives 1.6; hits up to 0.075 give 1.2, and from
    // 0.25 on the full 4.
    const float strength = _strength * std::clamp(fraction * 4.0f, 0.3f, 1.0f);
    Engine::Tween::ShakeParams params;
    params.duration = _duration;
    params.strength = {strength, strength, strength * 0.5f};
    params.vibrato = _vibrato;
    _shake = Engine::Tween::ShakeRotation(GetTransform(), params);
}
