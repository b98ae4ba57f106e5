#pragma once
// Where the settings file lives: GAME_DATA_DIR if set, else the XDG user data folder.
#include <filesystem>
#include <string>

namespace Engine::Settings {

inline constexpr const char* GameFolderName = "monster-arena";
inline constexpr const char* SettingsFileName = "settings.db";

/// The environment values the location depends on (empty: unset).
struct DataLocations {
    std::string gameDataDir;  // GAME_DATA_DIR: the folder holding settings.db directly
    std::string xdgDataHome;  // XDG_DATA_HOME: ignored unless absolute
    std::string home;         // HOME
};

/// The settings file for these values; empty when none of them names a folder.
std::filesystem::path SettingsFileFor(const DataLocations& locations);

/// The same for this process's environment, with the account's home folder when HOME is unset.
std::filesystem::path DefaultSettingsFile();

}  // namespace Engine::Settings
