/*
 * Binds a list button to an object and a callback, and switches the parts that show its state. The
 * Init overloads store the pair through Store and then set the icon or label they were given.
 * OnStart subscribes OnClick once, and OnClick reads the stored pair at click time, so a later
 * Init rebinds the button without a new subscription. The state setters work on separate objects
 * and can be called in any order.
 */
#include "ui/widgets/SimpleListButtonUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(SimpleListButtonUI) {
    using B = SimpleListButtonUI;
    t.Field("_icon", &B::_icon)
        .Field("_btn", &B::_btn)
        .Field("_text", &B::_text)
        .Field("_selector", &B::_selector)
        .Field("_locker", &B::_locker)
        .Field("_hideOnLock", &B::_hideOnLock)
        .Field("_reward", &B::_reward)
        .Field("_rewardAvailableImg", &B::_rewardAvailableImg)
        .Field("_buttonIgnoresLock", &B::_buttonIgnoresLock);
    t.Method("Enable", &B::Enable);
    t.Method("SetSelected", &B::SetSelected);
    t.Method("SetLocked", &B::SetLocked);
    t.Method("SetRewardedIcon", &B::SetRewardedIcon);
    t.Method("SetRewardAvailable", &B::SetRewardAvailable);
}

void SimpleListButtonUI::Init(std::any infoObject, ClickCallback clickCallback) {
    Store(std::move(infoObject), std::move(clickCallback));
}

// The label is left as it was, so a button reused for another object keeps its old text with this
// overload.
void SimpleListButtonUI::Init(std::any infoObject, Engine::UI::Sprite* icon, ClickCallback clickCallback) {
    Store(std::move(infoObject), std::move(clickCallback));
    SetIcon(icon);
}

void SimpleListButtonUI::Init(std::any infoObject, const std::string& text, ClickCallback clickCallback) {
    Store(std::move(infoObject), std::move(clickCallback));
    SetLabel(text);
}

void SimpleListButtonUI::Init(std::any infoObject, Engine::UI::Sprite* icon, const std::string& text,
                              ClickCallback clickCallback) {
    Store(std::move(infoObject), std::move(clickCallback));
    SetIcon(icon);
    SetLabel(text);
}

// Replaces both halves of the binding together, so a click cannot pair the new object with an old
// callback.
void SimpleListButtonUI::Store(std::any infoObject, ClickCallback clickCallback) {
    InfoObject = std::move(infoObject);
    _clickCallback = std::move(clickCallback);
}

void SimpleListButtonUI::SetIcon(Engine::UI::Sprite* icon) {
    // A null icon is assigned as well and takes the previous sprite off the image.
    if (Engine::UI::Image* image = _icon.Get()) image->sprite = icon;
}

void SimpleListButtonUI::SetLabel(const std::string& text) {
    if (Engine::UI::Text* label = _text.Get()) label->SetText(text);
}

void SimpleListButtonUI::OnStart() {
    if (Engine::UI::Button* button = _btn.Get())
        button->Clicked.Subscribe<&SimpleListButtonUI::OnClick>(this);
}

void SimpleListButtonUI::OnClick() {
    // A button that has not been bound, or was bound with an empty callback, ignores the click.
    if (!_clickCallback) return;
    // Copies: the callback may rebind this button (Init) while it runs.
    const ClickCallback callback = _clickCallback;
    const std::any info = InfoObject;
    callback(info);
}

void SimpleListButtonUI::Enable(bool enabled) {
    // Acts on the referenced button's object, which need not be the one this behaviour sits on.
    if (Engine::UI::Button* button = _btn.Get()) button->GetGameObject().SetActive(enabled);
}

void SimpleListButtonUI::LogMissing(const char* what) const {
    // Uses the runtime type and the object's name, so the message points at the very button that
    // needs its reference assigned.
    Engine::Log::Error("{} {} has no {} assigned.", GetType().name, GetGameObject().Name(), what);
}

void SimpleListButtonUI::SetSelected(bool selected) {
    if (Engine::GameObject* selector = _selector.Get())
        selector->SetActive(selected);
    else
        LogMissing("selector");
}

void SimpleListButtonUI::SetLocked(bool locked) {
    Engine::GameObject* locker = _locker.Get();
    // The locker is required: without it the method stops here, and neither the hide-on-lock part
    // nor the button's interactable state changes.
    if (!locker) {
        LogMissing("locker");
        return;
    }
    locker->SetActive(locked);
    // Runs opposite to the locker: locking hides this part and unlocking brings it back. It is
    // optional, so its absence is not logged.
    if (Engine::GameObject* hide = _hideOnLock.Get()) hide->SetActive(!locked);
    // The looks above have already changed at this point; the flag only keeps a locked button
    // clickable, so its callback still runs.
    if (_buttonIgnoresLock) return;
    if (Engine::UI::Button* button = _btn.Get()) button->interactable = !locked;
}

void SimpleListButtonUI::SetRewardedIcon(bool rewarded) {
    if (Engine::GameObject* reward = _reward.Get())
        reward->SetActive(rewarded);
    else
        LogMissing("reward");
}

void SimpleListButtonUI::SetRewardAvailable(bool available) {
    // An optional part, skipped without a log entry, whereas a missing reward icon is reported.
    if (Engine::GameObject* img = _rewardAvailableImg.Get()) img->SetActive(available);
}
