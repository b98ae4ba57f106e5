// The window's events as the interface wiring handles them.
#include "app/Interface.h"
#include "GameFixture.h"
#include "app/Display.h"
#include "engine/audio/behaviours/AudioWorld.h"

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
