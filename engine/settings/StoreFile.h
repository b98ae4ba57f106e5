#pragma once
// Opening a store file with durable settings, and moving a broken one out of the way.
#include "engine/settings/Layout.h"

#include <filesystem>
#include <string>

namespace Engine::Settings {

struct OpenAttempt {
    Connection connection;
    Problem problem = Problem::None;
    std::string reason;
    bool created = false;
};

/// Opens (creating folders and file as needed) a store in WAL mode with synchronous=FULL, checks the file
/// and its layout. Never moves or deletes anything.
OpenAttempt OpenFileDatabase(const std::filesystem::path& file);

/// A store that lives only as long as the process.
OpenAttempt OpenMemoryDatabase();

/// Renames `file` and its journal files to `<file>.broken-<UTC time>[-n]`, deleting nothing.
/// Returns the new name of the main file, or an empty path with `reason` filled in.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& reason);

/// Journal files SQLite may keep next to `file`.
inline constexpr const char* SidecarSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace Engine::Settings
