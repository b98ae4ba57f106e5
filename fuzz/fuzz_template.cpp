// Object templates: read, instantiate twice (the copy path), destroy.
#include "engine/core/Assets.h"
#include "fuzz/FuzzBoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game::Booted& booted = Fuzz::BootOnce();
    Engine::World& world = *booted.world;
    Engine::Assets::ClearCache();
    Fuzz::WriteFile("assets/templates/Fuzz.template.json", data, size);
    if (Engine::Template* found = Engine::Assets::LoadTemplate("templates/Fuzz.template.json")) {
        // Safe references: a template's own behaviours may destroy it during the frame (a projectile that
        // touches the other copy).
        Engine::Ref<Engine::GameObject> first(world.Instantiate(*found));
        Engine::Ref<Engine::GameObject> second(world.Instantiate(*found));
        world.RunFrames(1);
        if (first) Engine::Destroy(first.Get());
        if (second) Engine::Destroy(second.Get());
        world.RunFrames(1);
    }
    return 0;
}
