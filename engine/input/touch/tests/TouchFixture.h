#pragma once
// A world with the input system and the interface, and helpers to lay out on-screen controls on a canvas
// whose units are pixels (origin bottom-left), driven by scripted pointers (screen pixels, origin top-left).
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/touch/TouchButton.h"
#include "engine/input/touch/TouchControls.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/input/touch/TouchPad.h"
#include "engine/testing/WorldFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace TouchTesting {

using namespace Engine;
using namespace Engine::Input;

inline constexpr float kScreenHeight = 1080;

class TouchTest : public Engine::Testing::WorldFixture {
protected:
    TouchTest() {
        _world->CreateScene("Touch");
        canvas = GameObject::Create("Canvas")->AddBehaviour<UI::Canvas>();
        canvas->scaling = UI::CanvasScaling::FixedScale;
        canvas->fixedScale = 1;
    }

    GameObject* Root() { return &canvas->GetGameObject(); }

    /// A box that takes pointers, by its bottom-left corner and size in canvas units.
    static GameObject* AddBox(GameObject* parent, const char* name, Vector2 min, Vector2 size) {
        GameObject* o = GameObject::Create(name, parent);
        auto* rt = o->AddBehaviour<UI::RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition(min);
        rt->SetSizeDelta(size);
        o->AddBehaviour<UI::Image>();
        return o;
    }

    /// A 200 x 200 stick with its centre at canvas (200, 200) and an 80 x 80 knob in the middle.
    TouchJoystick* AddJoystick(Vector2 centre = {200, 200}) {
        GameObject* base = AddBox(Root(), "Stick", centre - Vector2{100, 100}, {200, 200});
        auto* stick = base->AddBehaviour<TouchJoystick>();
        GameObject* k = GameObject::Create("Knob", base);
        auto* knob = k->AddBehaviour<UI::RectTransform>();
        knob->SetSizeDelta({80, 80});
        k->AddBehaviour<UI::Image>();
        stick->knob = knob;
        return stick;
    }

    TouchButton* AddButton(Vector2 min, Vector2 size, const char* path, Key key,
                           GameObject* parent = nullptr) {
        auto* b = AddBox(parent ? parent : Root(), "Button", min, size)->AddBehaviour<TouchButton>();
        b->controlPath = path;
        b->key = key;
        return b;
    }

    TouchPad* AddPad(Vector2 min, Vector2 size, const char* path) {
        auto* p = AddBox(Root(), "Pad", min, size)->AddBehaviour<TouchPad>();
        p->controlPath = path;
        return p;
    }

    /// Canvas point (y up) to screen pixel (y down) on this pixel canvas.
    static Vector2 Screen(Vector2 canvasPoint) { return {canvasPoint.x, kScreenHeight - canvasPoint.y}; }

    UI::EventSystem& Pointers() { return ui.Events(); }
    Vector2 Read(const char* path) { return input.ReadControl(path); }

    InputSystem& input = _world->AddSystem<InputSystem>(InputSettings{.openGamepads = false});
    UI::UiSystem& ui =
        _world->AddSystem<UI::UiSystem>(UI::UiOptions{.screenWidth = 1920, .screenHeight = 1080});
    UI::Canvas* canvas = nullptr;
};

/// Expects two vectors equal within a small tolerance.
inline void ExpectNear(Vector2 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

}  // namespace TouchTesting
