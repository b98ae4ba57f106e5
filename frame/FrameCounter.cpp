/*
 * Caps the window's frame rate at start and lays out the label, then counts frames over spans of
 * at least one unscaled second. Each finished span replaces the stored count and refreshes the
 * label, which shows 0 until the first span ends.
 */
#include "frame/FrameCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

ENGINE_REGISTER(FrameCounter) {
    t.Field("_targetFps", &FrameCounter::_targetFps).Field("_label", &FrameCounter::_label);
}

void FrameCounter::OnStart() {
    if (Engine::Render::RenderWorld* world = Engine::Render::RenderWorld::Find())
        world->GetWindow().SetTargetFrameRate(_targetFps);
    if (Engine::UI::Text* label = _label.Get()) {
        // A 200 x 50 box 20 across and 60 down from the top-left corner.
        if (auto* rect = label->GetGameObject().GetBehaviour<Engine::UI::RectTransform>()) {
            // Anchors and pivot share the top-left corner, so the offset is measured from there
            // and a negative y goes down.
            rect->SetAnchors({0, 1}, {0, 1});
            rect->SetPivot({0, 1});
            rect->SetAnchoredPosition({20, -60});
            rect->SetSizeDelta({200, 50});
        }
        label->fontSize = 36;
        label->bold = true;
        label->color = {0.87f, 0.53f, 1, 1};
        ShowFps();
    }
}

void FrameCounter::OnFrame() {
    // Unscaled time keeps the count running while a pause holds the time scale at 0.
    _timer += Engine::Time::UnscaledDeltaTime();
    ++_counter;
    // With frames of 0.25 s, the fourth brings the timer to 1 and the label shows 4.
    if (_timer >= 1) {
        _lastFps = _counter;
        _timer = 0;
        _counter = 0;
        ShowFps();
    }
}

void FrameCounter::ShowFps() {
    if (Engine::UI::Text* label = _label.Get()) label->SetText(fmt::format("{}", _lastFps));
}
