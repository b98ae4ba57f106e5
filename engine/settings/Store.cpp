/*
 * Keeps typed key-value pairs in an SQLite database and falls back to memory when its file cannot
 * be used. Open tries the file itself, then a read-only copy, then moving the file aside and
 * starting afresh. Getters bind a key and let Find check the row's type. Setters and deletes first
 * call KeepFile, which notices a file deleted or swapped during the run, and end in Commit, which
 * records failures for Save. These operations take _mutex; KeepFile, Find, Name and Commit rely on
 * the caller holding it.
 */
#include "engine/settings/Store.h"

#include "engine/core/Log.h"
#include "engine/settings/StoreFile.h"

#include <sys/stat.h>

#include <fmt/format.h>
#include <cerrno>
#include <cmath>
#include <limits>

namespace Engine::Settings {
namespace {

// The note ends log lines; the three Problem sentences are what SavingProblem returns for the
// player.
constexpr const char* InMemoryNote = "keeping settings in memory for this session";
constexpr const char* InMemoryProblem = "Progress will not be saved: settings are kept in memory only.";
constexpr const char* ReadOnlyProblem = "Progress will not be saved: the settings file cannot be written.";
constexpr const char* ReplacedProblem = "Progress will not be saved: the settings file was replaced.";

int BindKeyAndType(sqlite3_stmt* statement, std::string_view key, ValueType type) {
    int rc = Sql::BindText(statement, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(statement, 2, static_cast<int>(type));
    return rc;
}

}  // namespace

// `connection` must not be null, because the methods dereference it unchecked; the database and
// statements inside it may be.
Store::Store(std::unique_ptr<Connection> connection, std::filesystem::path file, OpenOutcome outcome)
    : _connection(std::move(connection)), _file(std::move(file)), _outcome(outcome) {
    // A ReadOnly store keeps its path so that messages can name the file, yet counts as not on
    // disk. Created, Opened and Replaced are on disk and get their file watched.
    _onDisk = !_file.empty() && outcome != OpenOutcome::ReadOnly && outcome != OpenOutcome::InMemory;
    if (_onDisk) WatchFile();
}

// Also true for a ReadOnly store and for one that lost its file during the run. KeepFile can
// change the answer during a write, hence the lock.
bool Store::IsInMemory() const {
    std::lock_guard lock(_mutex);
    return !_onDisk;
}

void Store::WatchFile() {
    struct stat info {};
    if (::stat(_file.c_str(), &info) != 0) return;
    _device = info.st_dev;
    _inode = info.st_ino;
}

// Runs before each write and compares the file now at the path with the one WatchFile recorded.
// The same file means nothing to do, a missing one is made again from memory, and a different one
// is left alone. It may replace _connection, so callers must fetch their statement after it, or
// they would hold a finalised one.
void Store::KeepFile() {
    if (!_onDisk) return;
    struct stat info {};
    const bool replaced = ::stat(_file.c_str(), &info) == 0;
    // Inode numbers are unique only within one device, so both have to match.
    if (replaced && info.st_dev == _device && info.st_ino == _inode) return;
    // Only ENOENT and ENOTDIR prove the file is gone. With EACCES, say, it may still be there, so
    // the connection is kept.
    if (!replaced && errno != ENOENT && errno != ENOTDIR) return;  // cannot tell; the write reports failures

    // Everything held is copied out first. The old connection then closes, but SQLite leaves the journals
    // of a file that has moved where they are, and they would be replayed into whatever file is there next.
    // They are this process's own (one copy of the game per folder) and hold nothing the copy lacks.
    OpenAttempt copy = CopyToMemory(_connection->db.get());
    if (copy.problem != Problem::None) {
        Log::Error("Settings: store {} {} while the game ran and its values cannot be copied: {}; {}", Name(),
                   replaced ? "was replaced" : "disappeared", copy.reason, InMemoryNote);
        // With _onDisk false, later writes skip this check and Save returns false.
        _onDisk = false;
        _savingProblem = InMemoryProblem;
        return;
    }
    // Destroying the old Connection closes the lost file, which has to happen before its journals
    // are removed.
    _connection = std::make_unique<Connection>(std::move(copy.connection));
    RemoveJournals(_file);
    _onDisk = false;
    if (replaced) {
        // Someone put another file there (a restored copy, say): it is theirs, so it is left alone.
        Log::Error(
            "Settings: store {} was replaced by another file while the game ran; that file is left as it "
            "is, and progress will not be saved this session",
            Name());
        _savingProblem = ReplacedProblem;
        return;
    }
    std::string reason;
    // The in-memory copy stays in _connection until the new file has been written and reopened, so
    // a failure at either step loses no value.
    if (WriteCopy(_connection->db.get(), _file, reason)) {
        OpenAttempt reopened = OpenFileDatabase(_file);
        if (reopened.problem == Problem::None) {
            _connection = std::make_unique<Connection>(std::move(reopened.connection));
            _onDisk = true;
            // The new file has its own inode. If 41 were still recorded while the new file has 57,
            // the next write would take it for someone else's file and stop saving.
            WatchFile();
            Log::Warning(
                "Settings: store {} disappeared while the game ran; made it again with every value held",
                Name());
            return;
        }
        reason = reopened.reason;
    }
    Log::Error("Settings: store {} disappeared while the game ran and cannot be made again ({}); {}", Name(),
               reason, InMemoryNote);
    _savingProblem = InMemoryProblem;
}

Store::~Store() = default;

std::unique_ptr<Store> Store::OpenInMemory() {
    OpenAttempt attempt = OpenMemoryDatabase();
    if (attempt.problem != Problem::None) {
        // Only an allocation failure gets here; the store then answers every read with the default.
        Log::Error("Settings: cannot create an in-memory store: {}", attempt.reason);
        // Clears a half-made connection so that its statements are null: getters then return their
        // fallback, and writes fail through Commit.
        attempt.connection = {};
    }
    auto connection = std::make_unique<Connection>(std::move(attempt.connection));
    auto store = std::unique_ptr<Store>(new Store(std::move(connection), {}, OpenOutcome::InMemory));
    store->_savingProblem = InMemoryProblem;
    return store;
}

// Returns a store on each path, at worst an in-memory one, so callers need no null check.
// GetState-like details are in the outcome, in _movedAsideTo and in SavingProblem.
std::unique_ptr<Store> Store::Open(const std::filesystem::path& file) {
    if (file.empty()) {
        Log::Error("Settings: no store file was given; {}", InMemoryNote);
        return OpenInMemory();
    }
    const std::string name = file.string();
    OpenAttempt attempt = OpenFileDatabase(file);
    if (attempt.problem == Problem::None) {
        auto connection = std::make_unique<Connection>(std::move(attempt.connection));
        OpenOutcome outcome = attempt.created ? OpenOutcome::Created : OpenOutcome::Opened;
        return std::unique_ptr<Store>(new Store(std::move(connection), file, outcome));
    }
    // The file may be whole but locked, or the disk full, so it is neither moved nor changed.
    if (attempt.problem == Problem::Unusable) {
        Log::Error("Settings: store {} {}; {}", name, attempt.reason, InMemoryNote);
        return OpenInMemory();
    }

    // Assignment closes the database handle before the statements are finalised; sqlite3_close_v2
    // allows this and ends the connection with its last statement.
    attempt.connection = {};  // closed before its file is renamed
    // A good store that merely cannot be written (no write permission on it or its folder) keeps every
    // value the player has; moving it aside would throw them away.
    if (OpenAttempt copy = OpenReadOnlyCopy(file); copy.problem == Problem::None) {
        Log::Error(
            "Settings: store {} cannot be written ({}); its values are kept, but progress will not be "
            "saved this session",
            name, attempt.reason);
        auto connection = std::make_unique<Connection>(std::move(copy.connection));
        auto store = std::unique_ptr<Store>(new Store(std::move(connection), file, OpenOutcome::ReadOnly));
        store->_savingProblem = ReadOnlyProblem;
        return store;
    }
    std::string moveFailure;
    // An empty path means the move failed. The file is then still in place, so no new store may be
    // started over it.
    std::filesystem::path moved = MoveAside(file, moveFailure);
    if (moved.empty()) {
        Log::Error("Settings: store {} {} and {}; {}", name, attempt.reason, moveFailure, InMemoryNote);
        return OpenInMemory();
    }
    Log::Error("Settings: store {} {}; moved it to {} and started a new one", name, attempt.reason,
               moved.string());

    // The path is free after the move, so this normally creates an empty store. The outcome is
    // Replaced rather than Created, which tells callers that earlier values were set aside.
    OpenAttempt fresh = OpenFileDatabase(file);
    if (fresh.problem != Problem::None) {
        Log::Error("Settings: new store {} {}; {}", name, fresh.reason, InMemoryNote);
        auto store = OpenInMemory();
        // Recorded although the new file failed, so the place of the old values is still known.
        store->_movedAsideTo = moved;
        return store;
    }
    auto connection = std::make_unique<Connection>(std::move(fresh.connection));
    auto store = std::unique_ptr<Store>(new Store(std::move(connection), file, OpenOutcome::Replaced));
    store->_movedAsideTo = moved;
    return store;
}

std::string Store::SavingProblem() const {
    std::lock_guard lock(_mutex);
    return _savingProblem;
}

std::string Store::Name() const {
    return _file.empty() ? std::string("the in-memory store") : _file.string();
}

// Steps `select` to the row for `key` and leaves it there, so the caller can read the value from
// column 1. The caller therefore creates its ResetOnExit before calling and keeps it until the
// value is copied. A missing key and a row of another type both give false without a log line;
// only a failed read is logged.
bool Store::Find(sqlite3_stmt* select, std::string_view key, int type, int storageClass) const {
    if (!select) return false;
    if (Sql::BindText(select, 1, key) != SQLITE_OK) return false;  // longer than any stored key
    int rc = sqlite3_step(select);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        Log::Error("Settings: cannot read '{}' from {}: {}", key, Name(),
                   Sql::Failure(_connection->db.get(), rc).reason);
        return false;
    }
    // ValueType starts at 1, so 0 is free to mean any type.
    if (type == 0) return true;
    // A key written by SetString has type 3, so GetInt, asking for 1, gets false and returns its
    // fallback.
    return sqlite3_column_int(select, 0) == type && sqlite3_column_type(select, 1) == storageClass;
}

// Judges the result code of a write; it runs no SQL COMMIT itself. Only SQLITE_DONE is success,
// since a bind that worked gives SQLITE_OK before the step has run. Callers invoke it while their
// ResetOnExit is alive, so SQLite's message is read before the reset.
bool Store::Commit(std::string_view key, int rc, std::string_view what) {
    if (rc == SQLITE_DONE) return true;
    _failedSinceSave = true;
    const std::string reason =
        _connection->db ? Sql::Failure(_connection->db.get(), rc).reason : std::string("no database");
    Log::Error("Settings: cannot {} '{}' in {}: {}", what, key, Name(), reason);
    return false;
}

int Store::GetInt(std::string_view key, int fallback) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* select = _connection->select.get();
    if (!select) return fallback;
    Sql::ResetOnExit reset(select);
    if (!Find(select, key, static_cast<int>(ValueType::Int), SQLITE_INTEGER)) return fallback;
    long long value = sqlite3_column_int64(select, 1);
    // SQLite integers have 64 bits. A stored 3000000000 gives the fallback, where a bare cast
    // would give -1294967296.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(value);
}

float Store::GetFloat(std::string_view key, float fallback) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* select = _connection->select.get();
    if (!select) return fallback;
    Sql::ResetOnExit reset(select);
    if (!Find(select, key, static_cast<int>(ValueType::Float), SQLITE_FLOAT)) return fallback;
    return static_cast<float>(sqlite3_column_double(select, 1));
}

std::string Store::GetString(std::string_view key, std::string_view fallback) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* select = _connection->select.get();
    if (!select) return std::string(fallback);
    Sql::ResetOnExit reset(select);
    if (!Find(select, key, static_cast<int>(ValueType::Text), SQLITE_TEXT)) return std::string(fallback);
    const unsigned char* text = sqlite3_column_text(select, 1);
    const auto size = static_cast<size_t>(sqlite3_column_bytes(select, 1));
    // The string is copied here because the reset at the end of the scope invalidates `text`.
    return text ? std::string(reinterpret_cast<const char*>(text), size) : std::string();
}

// Flags are read from Int rows, so a key set with SetInt(key, 1) reads as true, while a Text or
// Float row gives the fallback.
bool Store::GetFlag(std::string_view key, bool fallback) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* select = _connection->select.get();
    if (!select) return fallback;
    Sql::ResetOnExit reset(select);
    if (!Find(select, key, static_cast<int>(ValueType::Int), SQLITE_INTEGER)) return fallback;
    return sqlite3_column_int64(select, 1) == 1;  // a stored 2 is false, not "truthy"
}

bool Store::HasKey(std::string_view key) const {
    std::lock_guard lock(_mutex);
    sqlite3_stmt* select = _connection->select.get();
    if (!select) return false;
    Sql::ResetOnExit reset(select);
    // Matches a row of any type, so HasKey can be true for a key whose GetInt returns the
    // fallback.
    return Find(select, key, 0, 0);
}

bool Store::SetInt(std::string_view key, int value) {
    std::lock_guard lock(_mutex);
    KeepFile();
    sqlite3_stmt* upsert = _connection->upsert.get();
    // A null statement means there is no usable database. SQLITE_MISUSE stands in for the result
    // so that Commit records and logs the failure.
    if (!upsert) return Commit(key, SQLITE_MISUSE, "store");
    Sql::ResetOnExit reset(upsert);
    // Each step runs only if the one before returned SQLITE_OK, so the first failing code is the
    // one Commit reports.
    int rc = BindKeyAndType(upsert, key, ValueType::Int);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert, 3, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    return Commit(key, rc, "store");
}

bool Store::SetFloat(std::string_view key, float value) {
    std::lock_guard lock(_mutex);
    KeepFile();
    // SQLite stores a bound NaN as NULL, which would break the table's CHECK, so it is refused
    // here with a clearer message.
    if (std::isnan(value)) {
        _failedSinceSave = true;
        Log::Error("Settings: refusing to store NaN as '{}' in {}", key, Name());
        return false;
    }
    sqlite3_stmt* upsert = _connection->upsert.get();
    if (!upsert) return Commit(key, SQLITE_MISUSE, "store");
    Sql::ResetOnExit reset(upsert);
    int rc = BindKeyAndType(upsert, key, ValueType::Float);
    // The value column has no declared type, so 3.0 stays a real and passes the CHECK. A float
    // widens to double exactly, so GetFloat returns the same number.
    if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert, 3, static_cast<double>(value));
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    return Commit(key, rc, "store");
}

bool Store::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(_mutex);
    KeepFile();
    sqlite3_stmt* upsert = _connection->upsert.get();
    if (!upsert) return Commit(key, SQLITE_MISUSE, "store");
    Sql::ResetOnExit reset(upsert);
    int rc = BindKeyAndType(upsert, key, ValueType::Text);
    // An empty value is stored as empty text, which GetString returns instead of its fallback.
    if (rc == SQLITE_OK) rc = Sql::BindText(upsert, 3, value);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    return Commit(key, rc, "store");
}

// Writes nothing, as the setters have already run their statements; it reports whether they
// succeeded and the store is on disk.
bool Store::Save() {
    std::lock_guard lock(_mutex);
    const bool saved = !_failedSinceSave && _onDisk && _connection->db;
    // Each failure counts for one Save: after a failed SetInt the first Save returns false and the
    // next true, if nothing else fails and the store is on disk.
    _failedSinceSave = false;
    return saved;
}

bool Store::DeleteKey(std::string_view key) {
    std::lock_guard lock(_mutex);
    KeepFile();
    sqlite3_stmt* remove = _connection->remove.get();
    if (!remove) return Commit(key, SQLITE_MISUSE, "delete");
    Sql::ResetOnExit reset(remove);
    int rc = Sql::BindText(remove, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(remove);
    // Deleting a key that does not exist also ends in SQLITE_DONE and returns true.
    return Commit(key, rc, "delete");
}

bool Store::DeleteAll() {
    std::lock_guard lock(_mutex);
    KeepFile();
    sqlite3_stmt* removeAll = _connection->removeAll.get();
    // The star is only a label for the log line; the statement takes no parameter.
    if (!removeAll) return Commit("*", SQLITE_MISUSE, "delete");
    Sql::ResetOnExit reset(removeAll);
    return Commit("*", sqlite3_step(removeAll), "delete");
}

bool Store::CheckIntegrity() const {
    std::lock_guard lock(_mutex);
    if (!_connection->db) return false;
    std::string answer;
    // SQLite answers a sound database with the single row "ok" and a damaged one with rows
    // describing faults, of which QueryText returns the first. The check reads the whole database
    // under the lock, so other calls on this store wait.
    Sql::Status status = Sql::QueryText(_connection->db.get(), "PRAGMA integrity_check", answer);
    if (!status.Ok()) {
        Log::Error("Settings: cannot check {}: {}", Name(), status.reason);
        return false;
    }
    if (answer != "ok") {
        Log::Error("Settings: {} fails its integrity check: {}", Name(), answer);
        return false;
    }
    return true;
}

}  // namespace Engine::Settings
