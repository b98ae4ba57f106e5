/*
 * Draws the experience level and progress from PlayerData. Start sets both bars without motion;
 * after that an experience change moves one bar at once and tweens the other to the same value. A
 * level change opens the popup and starts a routine that closes it. The subscriptions last from
 * enable to disable.
 */
#include "ui/indicators/ExpIndicator.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frame/ExpManager.h"
#include "frame/PlayerData.h"

#include <string>

ENGINE_REGISTER(ExpIndicator) {
    t.Field("expManager", &ExpIndicator::expManager)
        .Field("levelText", &ExpIndicator::levelText)
        .Field("levelUpLevelText", &ExpIndicator::levelUpLevelText)
        .Field("expBarImg", &ExpIndicator::expBarImg)
        .Field("expBarFinalImg", &ExpIndicator::expBarFinalImg)
        .Field("levelUpObj", &ExpIndicator::levelUpObj);
}

namespace {
void SetText(const Engine::Ref<Engine::UI::Text>& text, int value) {
    if (Engine::UI::Text* t = text.Get()) t->SetText(std::to_string(value));
}
}  // namespace

void ExpIndicator::OnStart() {
    SetText(levelText, PlayerData::ExpLevel());
    const float progress = PlayerData::LevelProgress();
    if (Engine::UI::Image* bar = expBarImg.Get()) bar->SetFillAmount(progress);
    if (Engine::UI::Image* bar = expBarFinalImg.Get()) bar->SetFillAmount(progress);
}

void ExpIndicator::OnEnable() {
    // The popup is closed on each enable, whatever state it was left in.
    if (Engine::GameObject* popup = levelUpObj.Get(); popup && popup->ActiveSelf()) popup->SetActive(false);
    if (ExpManager* exp = expManager.Get())
        exp->onExpChanged.Subscribe<&ExpIndicator::HandleExpChanged>(this);
    PlayerData::LevelChangedEvent.Subscribe<&ExpIndicator::HandleLevelUp>(this);
}

void ExpIndicator::OnDisable() {
    if (ExpManager* exp = expManager.Get())
        exp->onExpChanged.Unsubscribe<&ExpIndicator::HandleExpChanged>(this);
    PlayerData::LevelChangedEvent.Unsubscribe<&ExpIndicator::HandleLevelUp>(this);
}

void ExpIndicator::HandleExpChanged() {
    SetText(levelText, PlayerData::ExpLevel());
    const float progress = PlayerData::LevelProgress();
    if (Engine::UI::Image* bar = expBarImg.Get()) bar->SetFillAmount(progress);
    // The previous tween has to stop first, or two of them would write the same fill amount.
    _finalFill.Kill();
    if (Engine::UI::Image* bar = expBarFinalImg.Get()) {
        Engine::Ref<Engine::UI::Image> image = bar;
        // Starts from the fill the bar has now, not from the last target. If the old tween was
        // stopped at 0.4 on its way to 0.6, the new one runs on from 0.4 without a jump.
        _finalFill = Engine::Tween::Value<float>([image] { return image ? image->FillAmount() : 0.0f; },
                                                 [image](float v) {
                                                     if (Engine::UI::Image* i = image.Get())
                                                         i->SetFillAmount(v);
                                                 },
                                                 progress, 1.0f)
                         .BindTo(*bar);
    }
}

void ExpIndicator::HandleLevelUp() {
    if (Engine::GameObject* popup = levelUpObj.Get()) popup->SetActive(true);
    SetText(levelText, PlayerData::ExpLevel());
    SetText(levelUpLevelText, PlayerData::ExpLevel());
    // A further level-up cancels the earlier closing: with level-ups at 0 and 1.5 seconds the
    // popup closes at 3.5, not at 2.
    StopRoutine(_hideLevelUp);
    _hideLevelUp = StartRoutine(HideLevelUpAfter(2));
}

Engine::Routine ExpIndicator::HideLevelUpAfter(float seconds) {
    co_await Engine::WaitForSeconds{seconds};
    if (Engine::GameObject* popup = levelUpObj.Get()) popup->SetActive(false);
}
