#pragma once
// The test kit's bare world with an interface system, and helpers to build interface trees in code.
#include "engine/core/World.h"
#include "engine/testing/WorldFixture.h"
#include "engine/text/TextSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace Engine::UI::Testing {

/// Font loading is the slow part of a text engine: every test shares one.
inline ::Engine::Text::TextSystem& SharedText() {
    static ::Engine::Text::TextSystem text;
    return text;
}

struct RectSetup {
    Vector2 anchorMin{0, 0};
    Vector2 anchorMax{0, 0};
    Vector2 pivot{0, 0};
    Vector2 position{0, 0};
    Vector2 sizeDelta{100, 100};
};

class UiTest : public Engine::Testing::WorldFixture {
protected:
    explicit UiTest(int width = 1920, int height = 1080)
        : ui(_world->AddSystem<UiSystem>(
              UiOptions{.screenWidth = width, .screenHeight = height, .text = &SharedText()})) {}

    /// A screen canvas whose units are pixels.
    Canvas* PixelCanvas(const char* name = "Canvas", int sortOrder = 0) {
        auto* c = GameObject::Create(name)->AddBehaviour<Canvas>();
        c->scaling = CanvasScaling::FixedScale;
        c->fixedScale = 1;
        c->sortOrder = sortOrder;
        return c;
    }

    static RectTransform* AddRect(GameObject* parent, const char* name, const RectSetup& s) {
        GameObject* o = GameObject::Create(name, parent);
        auto* rt = o->AddBehaviour<RectTransform>();
        rt->SetAnchors(s.anchorMin, s.anchorMax);
        rt->SetPivot(s.pivot);
        rt->SetAnchoredPosition(s.position);
        rt->SetSizeDelta(s.sizeDelta);
        return rt;
    }
    /// A rectangle by its bottom-left corner and size in the parent's units.
    static RectTransform* AddBox(GameObject* parent, const char* name, Vector2 min, Vector2 size) {
        return AddRect(parent, name, {{0, 0}, {0, 0}, {0, 0}, min, size});
    }
    static Image* AddImage(GameObject* parent, const char* name, Vector2 min, Vector2 size,
                           Color color = {}) {
        auto* image = AddBox(parent, name, min, size)->GetGameObject().AddBehaviour<Image>();
        image->color = color;
        return image;
    }
    static Button* AddButton(GameObject* parent, const char* name, Vector2 min, Vector2 size, int* clicks) {
        Image* image = AddImage(parent, name, min, size);
        auto* b = image->GetGameObject().AddBehaviour<Button>();
        if (clicks) b->Clicked.Subscribe([clicks] { ++*clicks; });
        return b;
    }

    /// Screen pixel (top-left origin) at the centre of a rectangle.
    Vector2 CentreOf(const RectTransform& rt) const { return ui.ScreenRect(rt).Center(); }
    Vector2 CentreOf(const Behaviour& b) const { return CentreOf(*b.GetBehaviour<RectTransform>()); }

    void Tap(int pointer, Vector2 at) {
        ui.Events().PointerDown(pointer, at);
        ui.Events().PointerUp(pointer, at);
        _world->Frame();
    }

    UiSystem& ui;
};

}  // namespace Engine::UI::Testing
