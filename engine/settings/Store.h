#pragma once
// A persistent store of integer, float and text values under case-sensitive text keys.
//
// Every Set* commits durably before it returns (the value survives the process being killed right after),
// so Save() has nothing left to write and only reports whether every write since the last Save reached disk.
// A key written as one type and read as another reads as the caller's default.
#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace Engine::Settings {

struct Connection;

/// How Open ended up.
enum class OpenOutcome {
    Opened,    // an existing store was read
    Created,   // nothing was there; a new store was made
    Replaced,  // a broken store was moved aside and a new one made in its place
    ReadOnly,  // a good store that cannot be written: its values were read, later writes last for this run
    InMemory,  // no file could be used; values last only as long as the process
};

class Store {
public:
    /// Opens or creates the store at `file`. Never fails: a broken file is moved aside and replaced, a good
    /// one that cannot be written is read and left alone, and if no file can be used at all the store lives
    /// in memory. Each of these cases logs one error line.
    static std::unique_ptr<Store> Open(const std::filesystem::path& file);
    /// A store that is never written to disk.
    static std::unique_ptr<Store> OpenInMemory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    int GetInt(std::string_view key, int fallback) const;
    float GetFloat(std::string_view key, float fallback) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    /// An integer flag: true only when the key holds exactly 1.
    bool GetFlag(std::string_view key, bool fallback = false) const;
    /// True when the key holds a value of any type.
    bool HasKey(std::string_view key) const;

    /// Each returns true once the value is durably stored; on failure it logs an error and the old value
    /// stays.
    bool SetInt(std::string_view key, int value);
    /// NaN is refused (it cannot be stored faithfully); infinities are kept.
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool SetFlag(std::string_view key, bool value) { return SetInt(key, value ? 1 : 0); }

    /// Cheap: true when every write since the previous Save succeeded and is on disk (never for memory
    /// stores).
    bool Save();

    /// For tools and tests; the game never removes keys.
    bool DeleteKey(std::string_view key);
    bool DeleteAll();

    /// Runs a full integrity check of the file; logs the first problem found.
    bool CheckIntegrity() const;

    /// The file the values come from; empty for a memory store.
    const std::filesystem::path& File() const { return _file; }
    /// True when writes do not reach a file (a memory store, or the copy of a store that cannot be written).
    bool IsInMemory() const;
    /// One sentence for the player when this run's progress will not be kept; empty while writes reach disk.
    std::string SavingProblem() const;
    OpenOutcome Outcome() const { return _outcome; }
    /// Where a broken store was moved (Replaced, or InMemory after a successful move); empty otherwise.
    const std::filesystem::path& MovedAsideTo() const { return _movedAsideTo; }

private:
    Store(std::unique_ptr<Connection> connection, std::filesystem::path file, OpenOutcome outcome);
    std::string Name() const;
    /// Steps `select` for `key`; true when a row is there and, unless `type` is 0, holds that type.
    bool Find(sqlite3_stmt* select, std::string_view key, int type, int storageClass) const;
    bool Commit(std::string_view key, int rc, std::string_view what);
    /// Remembers which file the connection writes, so a file removed or replaced meanwhile is noticed.
    void WatchFile();
    /// Before each write: a store file deleted while the game runs would silently take every later write with
    /// it, so it is made again from the values held (one replaced by another file is left to its owner, and
    /// this run goes on in memory). Costs one stat of the file.
    void KeepFile();

    mutable std::mutex _mutex;  // statements are shared by all calls
    std::unique_ptr<Connection> _connection;
    std::filesystem::path _file;
    std::filesystem::path _movedAsideTo;
    std::string _savingProblem;
    OpenOutcome _outcome;
    bool _onDisk = false;  // writes reach _file
    dev_t _device = 0;     // which file that is
    ino_t _inode = 0;
    bool _failedSinceSave = false;
};

}  // namespace Engine::Settings
