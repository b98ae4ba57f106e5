/*
 * Works out one path for the settings file from three environment values. DefaultSettingsFile
 * gathers the values and fills in a missing home, then SettingsFileFor picks the first usable
 * folder from what it is given and reads no environment itself.
 */
#include "engine/settings/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Engine::Settings {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string AccountHome() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when it has no limit to state, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
        return {};
    // pw_dir points into buffer, so the path is copied into the returned string before the buffer
    // is destroyed.
    return found->pw_dir;
}

}  // namespace

std::filesystem::path SettingsFileFor(const DataLocations& locations) {
    namespace fs = std::filesystem;
    if (!locations.gameDataDir.empty()) return fs::path(locations.gameDataDir) / SettingsFileName;
    if (!locations.xdgDataHome.empty() && fs::path(locations.xdgDataHome).is_absolute())
        return fs::path(locations.xdgDataHome) / GameFolderName / SettingsFileName;
    if (!locations.home.empty())
        return fs::path(locations.home) / ".local" / "share" / GameFolderName / SettingsFileName;
    return {};
}

std::filesystem::path DefaultSettingsFile() {
    DataLocations locations{Environment("GAME_DATA_DIR"), Environment("XDG_DATA_HOME"), Environment("HOME")};
    if (locations.home.empty()) locations.home = AccountHome();
    return SettingsFileFor(locations);
}

}  // namespace Engine::Settings
