/*
 * Runs an endless tween sequence that shows the targets for `_showDuration` and hides them for
 * `_blinkPeriod`, so a default cycle lasts 0.5 + 0.5 = 1 s.
 */
#include "frame/BlinkAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(BlinkAnimation) {
    t.Field("_targetObjects", &BlinkAnimation::_targetObjects)
        .Field("_blinkPeriod", &BlinkAnimation::_blinkPeriod)
        .Field("_showDuration", &BlinkAnimation::_showDuration);
    t.Method("Play", &BlinkAnimation::Play).Method("Stop", &BlinkAnimation::Stop);
}

void BlinkAnimation::Play() {
    _animSequence.Kill();
    // The callbacks capture `this`, so the sequence is bound to this behaviour.
    _animSequence = Engine::Tween::Sequence()
                        .AppendCallback([this] { SetTargetsActive(true); })
                        .AppendInterval(_showDuration)
                        .AppendCallback([this] { SetTargetsActive(false); })
                        .AppendInterval(_blinkPeriod)
                        .SetLoops(-1)
                        .BindTo(*this);
}

void BlinkAnimation::Stop() {
    // Killed first, so that no later callback shows the targets again.
    _animSequence.Kill();
    SetTargetsActive(false);
}

void BlinkAnimation::SetTargetsActive(bool active) {
    // Entries that are unset or whose object is gone are skipped.
    for (const Engine::Ref<Engine::GameObject>& target : _targetObjects)
        if (Engine::GameObject* object = target.Get()) object->SetActive(active);
}
