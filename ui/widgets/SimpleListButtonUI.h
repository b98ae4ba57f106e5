#pragma once
// A button of a list (maps, items, levels) bound to whatever object it stands for, with looks for selected,
// locked, rewarded and reward-available states. Its click hands the bound object to the list's callback.
#include "engine/core/Behaviour.h"

#include <any>
#include <functional>
#include <string>

namespace Engine::UI {
class Button;
class Image;
class Text;
class Sprite;
}  // namespace Engine::UI

class SimpleListButtonUI : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleListButtonUI, Engine::Behaviour)
public:
    using ClickCallback = std::function<void(const std::any&)>;

    void Init(std::any infoObject, ClickCallback clickCallback);
    void Init(std::any infoObject, Engine::UI::Sprite* icon, ClickCallback clickCallback);
    void Init(std::any infoObject, const std::string& text, ClickCallback clickCallback);
    void Init(std::any infoObject, Engine::UI::Sprite* icon, const std::string& text,
              ClickCallback clickCallback);

    /// Shows or hides the button's own object.
    void Enable(bool enabled);
    void SetSelected(bool selected);
    /// Locked: the locker shows, the hide-on-lock part hides and (unless the lock ignores the button) the
    /// button stops taking clicks.
    virtual void SetLocked(bool locked);
    virtual void SetRewardedIcon(bool rewarded);
    void SetRewardAvailable(bool available);

    /// Listens to the button from the first start on.
    void OnStart() override;

    /// The object this button stands for.
    std::any InfoObject;

    Engine::UI::Button* Btn() const { return _btn.Get(); }

private:
    void Store(std::any infoObject, ClickCallback clickCallback);
    void SetIcon(Engine::UI::Sprite* icon);
    void SetLabel(const std::string& text);
    void OnClick();
    void LogMissing(const char* what) const;

    Engine::Ref<Engine::UI::Image> _icon;
    Engine::Ref<Engine::UI::Button> _btn;
    Engine::Ref<Engine::UI::Text> _text;
    Engine::Ref<Engine::GameObject> _selector;
    Engine::Ref<Engine::GameObject> _locker;
    Engine::Ref<Engine::GameObject> _hideOnLock;
    Engine::Ref<Engine::GameObject> _reward;
    Engine::Ref<Engine::GameObject> _rewardAvailableImg;
    bool _buttonIgnoresLock = false;
    ClickCallback _clickCallback;
};
