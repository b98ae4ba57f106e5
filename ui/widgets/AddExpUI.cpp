/*
 * Plays a restartable flight of a text label as one tween timeline. Show kills a running flight,
 * restores the starting look and place, activates the object and starts the move and the colour
 * change together. The object's active state serves as the flying flag: Show sets it, the
 * timeline's completion clears it and IsFlying reads it.
 */
#include "ui/widgets/AddExpUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"

ENGINE_REGISTER(AddExpUI) {
    t.Field("expAddedText", &AddExpUI::expAddedText)
        .Field("flyDistance", &AddExpUI::flyDistance)
        .Field("flyDuration", &AddExpUI::flyDuration)
        .Field("textStartColor", &AddExpUI::textStartColor)
        .Field("textEndColor", &AddExpUI::textEndColor)
        .Field("startPos", &AddExpUI::startPos);
    t.Method("Show", &AddExpUI::Show);
}

namespace Tween = Engine::Tween;

bool AddExpUI::IsFlying() const {
    return GetGameObject().ActiveSelf();
}

void AddExpUI::Show() {
    Engine::UI::Text* text = expAddedText.Get();
    Engine::Transform& trns = GetTransform();
    if (!_isInit) {
        // The authored look is where every flight starts.
        _isInit = true;
        // Replaces whatever the start fields held, once; later shows reuse these values even if
        // the label was left mid-flight.
        if (text) textStartColor = text->color;
        startPos = trns.LocalPosition();
    }
    // A flight still running would keep pulling the label away from its restored start.
    _fly.Kill();
    if (text) text->color = textStartColor;
    trns.SetLocalPosition(startPos);
    GetGameObject().SetActive(true);

    _fly = Tween::Sequence();
    // With a start y of 1 and a distance of 2, the label ends at y 3.
    _fly.Append(Tween::MoveLocal(trns, startPos + Engine::Vector3(0, flyDistance, 0), flyDuration));
    if (text) {
        // Joined rather than appended, so the colour changes during the rise and not after it.
        _fly.Join(Tween::Value<Engine::Color>([text] { return text->color; },
                                              [text](Engine::Color c) { text->color = c; }, textEndColor,
                                              flyDuration)
                      .BindTo(*text));
    }
    Engine::Ref<Engine::GameObject> self(&GetGameObject());
    _fly.OnComplete([self] {
            // Looked up only on completion, so an object that is gone by then is skipped.
            if (Engine::GameObject* o = self.Get()) o->SetActive(false);
        })
        .BindTo(*this);
}
