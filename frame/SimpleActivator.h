#pragma once
// Shows its object and hides it again a set time after the last Show.
#include "engine/core/Behaviour.h"

#include <functional>

class SimpleActivator : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleActivator, Engine::Behaviour)
public:
    void Show();
    void Show(std::function<void()> hideCallback) {
        _hideCallback = std::move(hideCallback);
        Show();
    }
    void SetHideCallback(std::function<void()> hideCallback) { _hideCallback = std::move(hideCallback); }
    void Hide();
    void OnFrame() override;
    bool IsShown() const { return _isActive; }

private:
    float _hideDelay = 1;
    bool _isActive = false;
    float _timer = 0;
    std::function<void()> _hideCallback;
};
