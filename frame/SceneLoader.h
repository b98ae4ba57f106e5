#pragma once
// Loads scenes and reports each finished load. The service scene is loaded beside gameplay scenes; gameplay
// scenes replace one another additively.
#include "engine/core/Event.h"

#include <string>

class SceneLoader {
public:
    static inline const std::string ServiceSceneName = "Service";

    /// Raised with the name of every scene whose load completed.
    static inline Engine::Event<const std::string&> SceneLoadedEvent;

    /// True when "Service" is loaded; otherwise starts loading it additively and returns false.
    static bool LoadServiceScene();
    /// Unloads the active scene and loads `sceneName` additively; nothing happens when it is the active
    /// scene already, unless `forceReload`.
    static void LoadScene(const std::string& sceneName, bool forceReload);
    static void ReloadActiveScene();
    /// Makes a loaded gameplay scene the active one and raises SceneLoadedEvent.
    static void OnSceneLoaded(const std::string& sceneName);
    /// Progress of the latest load started here, 0..1 (1 when none is running).
    static float LoadProgress();
};
