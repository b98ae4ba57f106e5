// The project file: scene list and layer names, read at start-up.
#include "app/Boot.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path assets = [] {
        Fuzz::Quiet();
        return Fuzz::AssetsCopy();
    }();
    Fuzz::WriteFile("assets/project.json", data, size);
    Game::Booted booted = Game::Boot(
        {.assets = assets, .dataDir = Fuzz::Scratch() / "data", .fixedClock = true, .openFirstScene = false});
    if (booted.world) booted.world->RunFrames(1);
    return 0;
}
