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

/// Reads the store at `file` without writing anything next to it and hands back a copy in memory.
/// Fails (Broken) when the file is not a good store.
OpenAttempt OpenReadOnlyCopy(const std::filesystem::path& file);

/// A copy in memory of the store open on `db`.
OpenAttempt CopyToMemory(sqlite3* db);

/// Writes every value of the store open on `db` to a new store file at `file` (where nothing is), made
/// completely under a temporary name first, synced and then renamed, so a crash midway leaves no half file.
bool WriteCopy(sqlite3* db, const std::filesystem::path& file, std::string& reason);

/// Renames `file` and its journal files to `<file>.broken-<UTC time>[-n]`, deleting nothing.
/// Returns the new name of the main file, or an empty path with `reason` filled in.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& reason);

/// Deletes the journal files next to `file`, for a store whose file has gone and whose values are held.
void RemoveJournals(const std::filesystem::path& file);

/// Journal files SQLite may keep next to `file`.
inline constexpr const char* SidecarSuffixes[] = {"-wal", "-shm", "-journal"};

}  // namespace Engine::Settings
