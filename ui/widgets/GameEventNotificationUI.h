#pragma once
// The on-screen notification line: shows the text carried by game events for a while, in real time so a
// paused game still sees it go.
#include "engine/core/Behaviour.h"

#include <any>

class TextBlock;

class GameEventNotificationUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(GameEventNotificationUI, Engine::Behaviour)
public:
    /// Called by an event receiver with the event's payload; only texts are shown.
    void HandleGameEvent(std::any payload);
    void OnDisable() override;

private:
    Engine::Ref<TextBlock> _textBlock;
    float _showTime = 3;
    bool _isBlink = false;
};
