/*
 * Moves a set of layers sideways from a single endless routine. OnCreate records the authored
 * positions, StartAnimation checks the period and launches Drift, and Drift alternates rightward
 * and leftward legs, restoring the recorded positions after each leftward one. OnDestroy stops the
 * routine.
 */
#include "ui/widgets/Parallacs.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

ENGINE_REGISTER(Parallacs) {
    t.Field("_baseSpeed", &Parallacs::_baseSpeed)
        .Field("_layerSpeedRatio", &Parallacs::_layerSpeedRatio)
        .Field("_periodSec", &Parallacs::_periodSec)
        .Field("_layers", &Parallacs::_layers)
        .Field("_playOnStart", &Parallacs::_playOnStart);
    t.Method("StartAnimation", &Parallacs::StartAnimation);
}

void Parallacs::OnCreate() {
    _defaultPositions.clear();
    // An unassigned layer still gets an entry, which keeps the indices of both lists in step.
    for (const auto& layer : _layers)
        _defaultPositions.push_back(layer ? layer->AnchoredPosition() : Engine::Vector2{0, 0});
}

void Parallacs::OnStart() {
    if (_playOnStart) StartAnimation();
}

void Parallacs::OnDestroy() {
    StopAllRoutines();
}

void Parallacs::StartAnimation() {
    if (_periodSec <= 0) {
        // Each run would end at once and start the next in the same frame, for ever.
        Engine::Log::Warning("Parallacs {}: period {} s is not above 0, backdrop left still",
                             GetGameObject().Name(), _periodSec);
        return;
    }
    StartRoutine(Drift(1));
}

Engine::Routine Parallacs::Drift(float direction) {
    while (true) {
        float timer = _periodSec;
        while (timer > 0) {
            const float dt = Engine::Time::DeltaTime();
            for (size_t i = 0; i < _layers.size(); ++i) {
                Engine::UI::RectTransform* layer = _layers[i].Get();
                if (!layer) continue;
                // With a base speed of 10 and a ratio of 0.5, layers 0, 1 and 2 move at 10, 15 and
                // 20 units a second.
                const float speed = _baseSpeed + _baseSpeed * _layerSpeedRatio * static_cast<float>(i);
                Engine::Vector2 position = layer->AnchoredPosition();
                position.x += dt * speed * direction;
                layer->SetAnchoredPosition(position);
            }
            // The last frame usually overshoots the period, so the two legs rarely cover exactly
            // the same distance.
            timer -= dt;
            // Gives the frame back after each step; without it the whole leg would run within one
            // frame.
            co_await Engine::EndOfFrame{};
        }
        // Only the end of a leftward leg is near the start; restoring after the rightward one
        // would make the layers jump back.
        if (direction < 0) {
            // The second bound covers layers added after the positions were recorded.
            for (size_t i = 0; i < _layers.size() && i < _defaultPositions.size(); ++i)
                if (Engine::UI::RectTransform* layer = _layers[i].Get())
                    layer->SetAnchoredPosition(_defaultPositions[i]);
        }
        direction = -direction;
    }
}
