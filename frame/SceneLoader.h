#pragma once
// Loads scenes and reports each finished load. The service scene is loaded beside gameplay scenes; gameplay
// scenes replace one another additively.
//
// One scene change at a time: a request made while another is under way (two taps, two triggers, a restart
// during a load) is refused with an info line, and the change already running completes as asked. A change
// whose scene fails to load leaves the player in the scene they were in.
#include "engine/core/Event.h"

#include <string>

class SceneLoader {
public:
    static inline const std::string ServiceSceneName = "Service";

    /// Raised with the name of every scene whose load completed.
    static inline Engine::Event<const std::string&> SceneLoadedEvent;
    /// Raised with the name of a scene whose load failed (after the error line); nothing was unloaded.
    static inline Engine::Event<const std::string&> SceneLoadFailedEvent;

    /// True when "Service" is loaded; otherwise starts loading it additively (unless that load is already
    /// under way) and returns false.
    static bool LoadServiceScene();
    /// Loads `sceneName` additively in place of the active gameplay scene, which is unloaded only once the
    /// new file has been read and checked. Nothing happens when it is the active scene already (unless
    /// `forceReload`) or while another scene change is under way. True when a change started.
    static bool LoadScene(const std::string& sceneName, bool forceReload);
    static bool ReloadActiveScene();
    /// Makes a loaded gameplay scene the active one and raises SceneLoadedEvent.
    static void OnSceneLoaded(const std::string& sceneName);
    /// Logs the failed load and raises SceneLoadFailedEvent; the active scene stays as it is.
    static void OnSceneLoadFailed(const std::string& sceneName, const std::string& reason);
    /// Progress of the latest load started here, 0..1 (1 when none is running).
    static float LoadProgress();
};
