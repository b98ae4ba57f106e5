// The window's events as the interface wiring handles them.
#include "app/Interface.h"
#include "GameFixture.h"
#include "app/Display.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/GameObject.h"
#include "engine/render/behaviours/SceneCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

#include <SDL.h>

using namespace GameTest;

namespace {

class InterfaceTest : public GameFixture {};

SDL_Event WindowEvent(Uint8 type) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = type;
    return e;
}

}  // namespace

// Some desktops minimise a window without taking its focus: the game must fall silent all the same.
TEST_F(InterfaceTest, MinimisingSilencesTheGameAndRestoringBringsTheSoundBack) {
    Engine::Render::RenderWorld* display = Game::OpenDisplay(World(), {.headless = true});
    ASSERT_NE(display, nullptr);
    Game::ConnectInterface(World(), *display);
    auto* audio = Engine::Audio::AudioWorld::Find();
    ASSERT_NE(audio, nullptr);
    const struct {
        Uint8 event;
        bool paused;
    } steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true},  {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_HIDDEN, true},     {SDL_WINDOWEVENT_SHOWN, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    for (const auto& step : steps) {
        display->WindowEvents().Raise(WindowEvent(step.event));
        EXPECT_EQ(audio->IsPaused(), step.paused) << static_cast<int>(step.event);
    }
}

// Labels over characters are canvases in the world: the wiring places them through the frame's main camera,
// so one in front of it is drawn, one behind it is not.
TEST_F(InterfaceTest, WorldCanvasesArePlacedThroughTheMainCamera) {
    Engine::Render::RenderWorld* display = Game::OpenDisplay(World(), {.headless = true});
    ASSERT_NE(display, nullptr);
    Game::ConnectInterface(World(), *display);
    World().RunFrames(10);  // into the menu: the start-up's scene change is over
    if (!Engine::Render::SceneCamera::Main())
        Engine::GameObject::Create("Eye")->AddBehaviour<Engine::Render::SceneCamera>();
    auto label = [](const char* name, float z) {
        Engine::GameObject* o = Engine::GameObject::Create(name);
        o->GetTransform().SetPosition({0, 0, z});
        auto* canvas = o->AddBehaviour<Engine::UI::Canvas>();
        canvas->mode = Engine::UI::CanvasMode::WorldSpace;
        canvas->worldSize = {2, 0.5f};
        return canvas;
    };
    Engine::UI::Canvas* ahead = label("Ahead", 5);
    Engine::UI::Canvas* behind = label("Behind", -5);
    auto* ui = World().GetSystem<Engine::UI::UiSystem>();
    ASSERT_NE(ui, nullptr);
    const Engine::Render::SceneCamera* main = Engine::Render::SceneCamera::Main();
    ASSERT_NE(main, nullptr);
    main->GetGameObject().GetTransform().SetPosition({0, 0, 0});
    main->GetGameObject().GetTransform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
    World().Frame();
    EXPECT_TRUE(ui->Placement(*ahead).visible);
    EXPECT_FALSE(ui->Placement(*behind).visible);
}
