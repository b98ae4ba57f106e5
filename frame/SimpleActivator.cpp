/*
 * Counts down from the latest Show and hides the object when time runs out.
 */
#include "frame/SimpleActivator.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"

ENGINE_REGISTER(SimpleActivator) {
    t.Field("_hideDelay", &SimpleActivator::_hideDelay);
    t.Method("Show", static_cast<void (SimpleActivator::*)()>(&SimpleActivator::Show))
        .Method("Hide", &SimpleActivator::Hide);
}

void SimpleActivator::Show() {
    // Restarted even while shown: with a delay of 1, a second Show at 0.4 s moves hiding to about
    // 1.4 s.
    _timer = _hideDelay;
    if (!_isActive) {
        GetGameObject().SetActive(true);
        _isActive = true;
    }
}

void SimpleActivator::OnFrame() {
    if (!_isActive) return;
    _timer -= Engine::Time::DeltaTime();
    if (_timer <= 0) Hide();
}

void SimpleActivator::Hide() {
    _isActive = false;
    GetGameObject().SetActive(false);
    if (_hideCallback) _hideCallback();  // stays stored
}
