/*
 * Boots the game on first call and returns that same instance afterwards. Quiet comes first so
 * that booting prints nothing to the console either.
 */
#include "fuzz/FuzzBoot.h"

namespace Fuzz {

Game::Booted& BootOnce() {
    static Game::Booted* booted = [] {
        Quiet();
        return new Game::Booted(Game::Boot({.assets = AssetsCopy(),
                                            .dataDir = Scratch() / "data",
                                            .fixedClock = true,
                                            .openFirstScene = false}));
    }();
    return *booted;
}

}  // namespace Fuzz
