/*
 * Reshapes look input one axis at a time through a response curve, multiplies by the stored
 * sensitivity and announces the result. The per-frame override does the announcing, so the shaping
 * can also be called alone without telling listeners.
 */
#include "player/input/CameraLook.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "frame/PlayerData.h"

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(CameraLook) {
    t.Field("_senseEase", &CameraLook::_senseEase)
        .Field("_inputScale", &CameraLook::_inputScale)
        .Field("_senseMulti", &CameraLook::_senseMulti);
}

namespace {
// The event is static, so listeners must subscribe again in each new world.
[[maybe_unused]] const bool kFrameInputResets =
    Engine::ResetWithEachWorld([] { CameraLook::FrameInputEvent.Clear(); });
/// Input past this is as fast as the curve goes.
constexpr float MaxInput = 100;
}  // namespace

float CameraLook::ShapeComponent(float a) {
    float scale = _inputScale;
    // Written as a negated test so that NaN is caught as well as zero and negatives; the error is
    // logged once per object.
    if (!(scale > 0) || !std::isfinite(scale)) {
        if (!_reportedScale)
            Engine::Log::Error("CameraLook on \"{}\": _inputScale {} is not a positive number; 1 is used",
                               GetGameObject().Path(), _inputScale);
        _reportedScale = true;
        scale = 1;
    }
    // The curve sees the magnitude only and the sign returns afterwards, so both directions
    // respond alike. With a scale of 10, -5 becomes t = 0.5 and 250 is capped to t = 10.
    const float t = std::min(std::abs(a), MaxInput) / scale;
    float e = _senseEase.Evaluate(t) * _senseMulti;
    if (a < 0) e = -e;
    // Past the end of the curve the response keeps growing with the input.
    return t <= 1 ? e : t * e;
}

Engine::Vector2 CameraLook::Shape(Engine::Vector2 input) {
    const float sense = PlayerData::LookSense();
    return Engine::Vector2{ShapeComponent(input.x), ShapeComponent(input.y)} * sense;
}

Engine::Vector2 CameraLook::ShapeInput(Engine::Vector2 input) {
    const Engine::Vector2 shaped = Shape(input);
    if (FrameInputEvent.HasSubscribers()) FrameInputEvent.Raise(shaped);
    return shaped;
}
