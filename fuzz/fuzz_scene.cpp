// Scene files: read, instantiate, a couple of frames, unload.
#include "fuzz/FuzzBoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Game::Booted& booted = Fuzz::BootOnce();
    Engine::World& world = *booted.world;
    if (Engine::Scene* scene = world.LoadSceneFromText("Fuzz", Fuzz::Text(data, size), "fuzz.scene.json")) {
        world.SetActiveScene(scene);
        world.RunFrames(2);
        // Looked up again: the scene's own behaviours may have unloaded it during those frames.
        if (Engine::Scene* still = world.FindScene("Fuzz")) world.UnloadSceneAsync(still);
        world.RunFrames(1);
    }
    return 0;
}
