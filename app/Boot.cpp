#include "app/Boot.h"

#include "app/SceneTypes.h"

#include "app/ProjectFile.h"

#include "engine/animation/behaviours/AnimatorWorld.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/navigation/behaviours/NavigationWorld.h"
#include "engine/physics/behaviours/PhysicsWorld.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/settings/DataDirectory.h"
#include "engine/settings/Settings.h"
#include "engine/skinning/SkinnedModels.h"
#include "engine/tween/Tween.h"

#include <cstdlib>
#include <random>

namespace Game {

Booted Boot(const BootOptions& options) {
    Booted result;
    if (!options.assets.empty()) {
        Engine::Assets::SetRoot(options.assets);
    } else if (const char* env = std::getenv("GAME_ASSETS"); !env || !*env) {
        Engine::Assets::SetRoot(GAME_SOURCE_ASSETS);
    }

    const std::filesystem::path settingsFile = options.dataDir.empty()
                                                   ? Engine::Settings::DefaultSettingsFile()
                                                   : options.dataDir / Engine::Settings::SettingsFileName;
    if (settingsFile.empty()) {
        Engine::Settings::OpenDefault();  // logs that there is no data folder and keeps settings in memory
    } else {
        const std::filesystem::path folder = settingsFile.parent_path();
        Engine::Log::SetFile(folder / "game.log");
        // Two copies on one folder would overwrite each other's progress: the later one stops here.
        result.instanceLock = Engine::Settings::InstanceLock::Acquire(folder);
        using LockState = Engine::Settings::InstanceLock::State;
        if (result.instanceLock.GetState() == LockState::HeldByOther) {
            Engine::Log::Error("Cannot start: {}", result.instanceLock.Problem());
            result.alreadyRunning = true;
            return result;
        }
        if (result.instanceLock.GetState() == LockState::Unavailable)
            Engine::Log::Warning("Settings: {}; another copy of the game could use the same folder",
                                 result.instanceLock.Problem());
        Engine::Settings::Use(Engine::Settings::Store::Open(settingsFile));
    }

    const uint32_t seed = options.seed ? *options.seed : std::random_device{}();
    Engine::Log::Info("Random seed {}", seed);
    result.world =
        std::make_unique<Engine::World>(Engine::WorldOptions{.fixedClock = options.fixedClock, .seed = seed});
    // The engine's modules, in the frame order they run in: the picture first (headless until the program
    // opens its window; it pumps the window's events, so input sees them in the same frame), then input,
    // tweens, animation (after game code and tweens set parameters; before after-frame callbacks, which see
    // the final poses), navigation and audio.
    Engine::World& world = *result.world;
    SceneOnlyTypes();  // keeps the behaviours only data names in the program
    Engine::Render::RenderWorld::Install(world);
    world.AddSystem<Engine::Input::InputSystem>().Load("input/player.json");
    Engine::Physics::PhysicsWorld::Install(world);
    Engine::Tween::Install(world);
    Engine::Animation::AnimatorWorld::Install(world);
    Engine::Skinning::SkinnedModels::Install(world);  // animators of skinned models read them through it
    // Meshes baked at run time are cached beside the settings, in the folder this copy of the game owns.
    std::filesystem::path dataFolder = options.dataDir;
    if (dataFolder.empty()) dataFolder = Engine::Settings::CurrentFile().parent_path();
    Engine::Navigation::NavigationConfig navigation;
    if (!dataFolder.empty()) navigation.cacheFolder = dataFolder / "navmesh";
    Engine::Navigation::NavigationWorld::Install(world, navigation);
    Engine::Audio::AudioConfig audio;
    if (options.headlessAudio) audio.output = Engine::Audio::OutputKind::Headless;
    Engine::Audio::AudioWorld::Install(world, audio);
    const auto text = Engine::Assets::ReadText("project.json");
    if (!text) return result;  // ReadText said why
    std::string error;
    const std::optional<ProjectFile> project = ReadProjectFile(*text, "project.json", error);
    if (!project) {
        Engine::Log::Error("The game cannot start: {}", error);
        return result;
    }
    for (const auto& [index, name] : project->layers)
        Engine::Layers::SetName(index, name);
    const std::vector<std::string>& scenes = project->scenes;
    result.world->SetSceneList(scenes);
    result.firstScene = scenes.front();
    if (options.openFirstScene) {
        // The engine opens the first scene by itself, as the only scene.
        Engine::World* target = &world;
        auto op = world.LoadSceneAsync(result.firstScene, Engine::LoadSceneMode::Replace);
        op->Completed.Subscribe([target, name = result.firstScene](Engine::AsyncOperation& done) {
            if (done.Succeeded()) target->SetActiveScene(target->FindScene(name));
        });
    }
    result.ok = true;
    return result;
}

}  // namespace Game
