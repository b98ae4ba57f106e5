#pragma once
// Tells the player, when the interface starts, that this run's progress will not be kept (the stored settings
// cannot be written), so nothing is lost without a word. Shows nothing while every write reaches the disk.
#include "engine/core/Behaviour.h"

class TextBlock;

class SavingNoticeUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SavingNoticeUI, Engine::Behaviour)
public:
    void OnStart() override;

private:
    Engine::Ref<TextBlock> _textBlock;
    float _showTime = 8;  // real seconds, so a paused game still sees it go
};
