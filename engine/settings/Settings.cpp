/*
 * Holds the one store in use for the process and forwards the free functions to it. Each accessor
 * goes through WithStore, which locks the global mutex, starts an in-memory store if there is
 * none, and runs the action. Use swaps stores under the same mutex, so a swap waits for a running
 * call to finish.
 */
#include "engine/settings/Settings.h"

#include "engine/core/Log.h"
#include "engine/settings/DataDirectory.h"

#include <mutex>

namespace Engine::Settings {
namespace {

struct Global {
    std::mutex mutex;  // held for a whole call so Use() cannot pull the store away mid-read
    std::unique_ptr<Store> store;
};

// A local static is built on first use, and C++ makes that thread-safe, so settings can be reached
// even from another file's static initialiser.
Global& GetGlobal() {
    static Global global;
    return global;
}

// Runs `action` on the store in use, starting an in-memory one if nothing was opened.
template <class Action>
auto WithStore(Action&& action) {
    // The mutex does not recurse: an action must work on the Store it receives and not call
    // GetInt, Use or the like. The plain auto return type yields a copy, so no reference into the
    // store outlives the lock.
    Global& global = GetGlobal();
    std::lock_guard lock(global.mutex);
    if (!global.store) {
        Log::Warning("Settings: used before a store was opened; keeping settings in memory for this session");
        global.store = Store::OpenInMemory();
    }
    return action(*global.store);
}

}  // namespace

std::unique_ptr<Store> Use(std::unique_ptr<Store> store) {
    Global& global = GetGlobal();
    std::lock_guard lock(global.mutex);
    // After the swap the parameter holds the previous store. It is destroyed by the caller once
    // the lock is gone, so closing a database does not hold up other threads.
    std::swap(global.store, store);
    return store;
}

// The new store is opened before Use takes the lock, so other threads carry on with the old one
// meanwhile. The old store that Use hands back is destroyed at once.
void OpenDefault() {
    std::filesystem::path file = DefaultSettingsFile();
    if (file.empty())
        Log::Error("Settings: cannot find a data folder (HOME, XDG_DATA_HOME and GAME_DATA_DIR unset)");
    // Open() with an empty path logs its own line and falls back to memory.
    Use(file.empty() ? Store::OpenInMemory() : Store::Open(file));
}

int GetInt(std::string_view key, int fallback) {
    return WithStore([&](Store& s) { return s.GetInt(key, fallback); });
}
float GetFloat(std::string_view key, float fallback) {
    return WithStore([&](Store& s) { return s.GetFloat(key, fallback); });
}
std::string GetString(std::string_view key, std::string_view fallback) {
    return WithStore([&](Store& s) { return s.GetString(key, fallback); });
}
bool GetFlag(std::string_view key, bool fallback) {
    return WithStore([&](Store& s) { return s.GetFlag(key, fallback); });
}
bool HasKey(std::string_view key) {
    return WithStore([&](Store& s) { return s.HasKey(key); });
}
bool SetInt(std::string_view key, int value) {
    return WithStore([&](Store& s) { return s.SetInt(key, value); });
}
bool SetFloat(std::string_view key, float value) {
    return WithStore([&](Store& s) { return s.SetFloat(key, value); });
}
bool SetString(std::string_view key, std::string_view value) {
    return WithStore([&](Store& s) { return s.SetString(key, value); });
}
bool SetFlag(std::string_view key, bool value) {
    return WithStore([&](Store& s) { return s.SetFlag(key, value); });
}
bool Save() {
    return WithStore([](Store& s) { return s.Save(); });
}

std::filesystem::path CurrentFile() {
    return WithStore([](Store& s) { return s.File(); });
}

std::string SavingProblem() {
    return WithStore([](Store& s) { return s.SavingProblem(); });
}

}  // namespace Engine::Settings
