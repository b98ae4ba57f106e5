#pragma once
// The loading panel's bar: fills with the progress of the scene load under way.
#include "engine/core/Behaviour.h"

namespace Engine::UI {
class Image;
}

class LoadingProgressBar : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LoadingProgressBar, Engine::Behaviour)
public:
    void OnEnable() override { Refresh(); }
    void OnFrame() override { Refresh(); }

private:
    void Refresh();
    Engine::Ref<Engine::UI::Image> _image;
};
