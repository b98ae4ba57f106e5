#pragma once
// Start-up shared by the game program and the tests: assets, project settings, stored settings, the world
// and the first scene.
#include "engine/core/World.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Game {

struct BootOptions {
    std::filesystem::path assets;   // empty: $GAME_ASSETS or the source tree's assets
    std::filesystem::path dataDir;  // empty: the user's data folder (settings, log)
    bool fixedClock = false;
    bool openFirstScene = true;
    /// No sound card needed: audio plays on the headless output (time still advances).
    bool headlessAudio = true;
    /// Seed of the run's random numbers; without one it is drawn from the device (and logged, so a run can
    /// be repeated).
    std::optional<uint32_t> seed;
};

struct Booted {
    std::unique_ptr<Engine::World> world;
    std::string firstScene;
    bool ok = false;
};

/// Reads assets/project.json ({"scenes": [...], "layers": {"8": "Interactable", ...}}), opens the stored
/// settings and creates the world; the first listed scene starts loading (it opens in the first frame).
Booted Boot(const BootOptions& options);

}  // namespace Game
