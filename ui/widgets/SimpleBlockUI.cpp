/*
 * Shows and hides a block by switching its object's active state. The timed Show starts a routine
 * that ends in the same Hide a caller would use, so the close callback runs either way.
 */
#include "ui/widgets/SimpleBlockUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(SimpleBlockUI) {
    t.Field("_reportAnalytics", &SimpleBlockUI::_reportAnalytics);
    // The casts pick one overload each, and the timed one is registered under its own name.
    t.Method("Show", static_cast<void (SimpleBlockUI::*)()>(&SimpleBlockUI::Show));
    t.Method("ShowFor", static_cast<void (SimpleBlockUI::*)(float)>(&SimpleBlockUI::Show));
    t.Method("Hide", &SimpleBlockUI::Hide);
}

bool SimpleBlockUI::IsShown() const {
    return GetGameObject().ActiveSelf();
}

void SimpleBlockUI::Show() {
    GetGameObject().SetActive(true);
}

void SimpleBlockUI::Show(std::function<void()> closeCallback) {
    _closeCallback = std::move(closeCallback);
    Show();
}

void SimpleBlockUI::Show(float showTime) {
    Show();
    // Drops an earlier wait, which would otherwise hide the block before the new time is up.
    StopAllRoutines();
    StartRoutine(HideAfter(showTime));
}

void SimpleBlockUI::Hide() {
    StopAllRoutines();
    GetGameObject().SetActive(false);
    // Runs last, so a callback that shows the block again is not undone by this Hide.
    if (_closeCallback) {
        // A copy: the callback may store a new one through Show(callback).
        const std::function<void()> callback = _closeCallback;
        callback();
    }
}

Engine::Routine SimpleBlockUI::HideAfter(float seconds) {
    co_await Engine::WaitRealtime{seconds};
    Hide();
}
