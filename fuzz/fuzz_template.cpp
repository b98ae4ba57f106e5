// Object templates: read, instantiate twice (the copy path), destroy.
#include "engine/core/Assets.h"
#include "fuzz/FuzzBoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game::Booted& booted = Fuzz::BootOnce();
    Engine::World& world = *booted.world;
    Engine::Assets::ClearCache();
    Fuzz::WriteFile("assets/templates/Fuzz.template.json", data, size);
    if (Engine::Template* found = Engine::Assets::LoadTemplate("templates/Fuzz.template.json")) {
        Engine::GameObject* first = world.Instantiate(*found);
        Engine::GameObject* second = world.Instantiate(*found);
        world.RunFrames(1);
        if (first) Engine::Destroy(first);
        if (second) Engine::Destroy(second);
        world.RunFrames(1);
    }
    return 0;
}
