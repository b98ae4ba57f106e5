// The window's list of SDL event handlers: every event reaches each subscriber, and the window's own
// handling runs too.
#include <SDL.h>

#include "Fixture.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

TEST_F(RenderSceneTest, EverySdlEventReachesTheWindowEventHandlers) {
    int first = 0, second = 0;
    Uint32 seen = 0;
    render->WindowEvents().Subscribe([&](const SDL_Event& e) {
        ++first;
        seen = e.type;
    });
    // The id is kept because it is the only handle for taking this one handler off the list later.
    const SubscriptionId id = render->WindowEvents().Subscribe([&](const SDL_Event&) { ++second; });
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    // SDL copies the event into its queue and returns 1 on success, so the local can be reused.
    // The handlers hear of it during the next frame.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    _world->Frame();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(seen, static_cast<Uint32>(SDL_USEREVENT));

    render->WindowEvents().Unsubscribe(id);
    event.type = SDL_KEYDOWN;
    SDL_PushEvent(&event);
    _world->Frame();
    // The first handler goes on counting while the second stays at 1, so unsubscribing removed
    // only the handler with that id.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(seen, static_cast<Uint32>(SDL_KEYDOWN));

    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    _world->Frame();
    EXPECT_TRUE(render->QuitRequested()) << "the window's own handling runs too";
}
