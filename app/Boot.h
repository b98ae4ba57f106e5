#pragma once
// Start-up shared by the game program and the tests: assets, project settings, stored settings, the world
// and the first scene.
#include "engine/core/World.h"
#include "engine/settings/InstanceLock.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Game {

struct BootOptions {
    std::filesystem::path assets;   // empty: $GAME_ASSETS or the source tree's assets
    std::filesystem::path dataDir;  // empty: the user's data folder (settings, log, navigation cache)
    bool fixedClock = false;
    bool openFirstScene = true;
    /// No sound card needed: audio plays on the headless output (time still advances).
    bool headlessAudio = true;
    /// Seed of the run's random numbers; without one it is drawn from the device (and logged, so a run can
    /// be repeated).
    std::optional<uint32_t> seed = std::nullopt;
};

struct Booted {
    std::unique_ptr<Engine::World> world;
    std::string firstScene;
    bool ok = false;
    /// Another running copy of the game has the data folder; nothing was opened (and `ok` is false).
    bool alreadyRunning = false;
    /// Held for as long as this copy runs on its data folder.
    Engine::Settings::InstanceLock instanceLock;
};

/// Reads assets/project.json ({"scenes": [...], "layers": {"8": "Interactable", ...}}), opens the stored
/// settings and creates the world; the first listed scene starts loading (it opens in the first frame).
/// Refuses (logging why) when another copy of the game runs on the same data folder.
Booted Boot(const BootOptions& options);

}  // namespace Game
