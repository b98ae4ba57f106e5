#include "engine/settings/StoreFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cctype>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

namespace Engine::Settings {
namespace {

namespace fs = std::filesystem;

OpenAttempt Failed(Problem problem, std::string reason) {
    OpenAttempt attempt;
    attempt.problem = problem;
    attempt.reason = std::move(reason);
    return attempt;
}

// A new directory entry (a created or renamed file) is only durable once its folder is synced too.
void SyncDirectory(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

std::string TimeSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Failures the file cannot be blamed for stay Unusable; the rest condemn it when it was there before.
Problem Blame(Problem problem, bool existed) {
    if (problem == Problem::Unusable || !existed) return Problem::Unusable;
    return Problem::Broken;
}

// Settings that must hold for every connection to a store file. Failing them says nothing about the file.
LayoutResult ConfigureDurable(sqlite3* db) {
    std::string mode;
    if (auto s = Sql::QueryText(db, "PRAGMA journal_mode = WAL", mode); !s.Ok())
        return {Classify(s.rc), fmt::format("cannot use write-ahead logging: {}", s.reason)};
    if (mode != "wal")
        return {Problem::Unusable, fmt::format("cannot use write-ahead logging (mode {})", mode)};
    long long synchronous = 0;
    if (auto s = Sql::Execute(db, "PRAGMA synchronous = FULL"); !s.Ok())
        return {Classify(s.rc), fmt::format("cannot use synchronous writes: {}", s.reason)};
    if (auto s = Sql::QueryInt(db, "PRAGMA synchronous", synchronous); !s.Ok() || synchronous != 2)
        return {Problem::Unusable, "cannot use synchronous writes"};
    return {};
}

// Checks that `db` holds a good store (ours or still empty, and whole) by reading only.
LayoutResult CheckStore(sqlite3* db) {
    LayoutResult layout = InspectLayout(db);
    if (layout.problem != Problem::None) return layout;
    std::string check;
    if (auto s = Sql::QueryText(db, "PRAGMA quick_check", check); !s.Ok())
        return {Classify(s.rc), fmt::format("cannot be checked: {}", s.reason)};
    if (check != "ok") return {Problem::Broken, fmt::format("fails its integrity check: {}", check)};
    return layout;
}

// A "file:" address for `file`, every byte outside the unreserved set escaped.
std::string FileUri(const fs::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(file).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    uri += query;
    return uri;
}

}  // namespace

OpenAttempt OpenFileDatabase(const fs::path& file) {
    std::error_code ec;
    const bool existed = Exists(file);
    if (existed && !fs::is_regular_file(file, ec)) return Failed(Problem::Broken, "is not a regular file");
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            return Failed(Problem::Unusable,
                          fmt::format("has no usable folder ({}: {})", folder.string(), ec.message()));
        SyncDirectory(folder.parent_path());
    }

    OpenAttempt attempt;
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.connection.db.reset(raw);
    if (rc != SQLITE_OK)
        return Failed(Blame(Classify(rc), existed),
                      fmt::format("cannot be opened: {}", Sql::Failure(raw, rc).reason));
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    // Another copy of the game holding the file briefly must not look like a broken file.
    sqlite3_busy_timeout(db, 2000);
    if (sqlite3_db_readonly(db, "main") == 1) return Failed(Blame(Problem::Broken, existed), "is read-only");

    // The checks below only read, so a foreign or damaged file is moved aside exactly as it was found.
    LayoutResult layout = CheckStore(db);
    if (layout.problem != Problem::None) return Failed(Blame(layout.problem, existed), layout.reason);

    if (auto durable = ConfigureDurable(db); durable.problem != Problem::None)
        return Failed(Blame(durable.problem, existed), durable.reason);
    if (layout.created) {
        layout = CreateLayout(db);
        if (layout.problem != Problem::None) return Failed(Blame(layout.problem, existed), layout.reason);
    }
    if (auto s = PrepareStatements(attempt.connection); !s.Ok())
        return Failed(Blame(Classify(s.rc), existed), fmt::format("cannot be read: {}", s.reason));
    attempt.created = layout.created;
    if (attempt.created) SyncDirectory(folder);
    return attempt;
}

// An empty database in memory on `attempt`'s connection; the reason when there is none.
std::optional<std::string> OpenMemoryConnection(OpenAttempt& attempt) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    attempt.connection.db.reset(raw);
    if (rc != SQLITE_OK) return Sql::Failure(raw, rc).reason;
    sqlite3_extended_result_codes(raw, 1);
    return std::nullopt;
}

OpenAttempt OpenMemoryDatabase() {
    OpenAttempt attempt;
    if (auto problem = OpenMemoryConnection(attempt)) return Failed(Problem::Unusable, *problem);
    sqlite3* raw = attempt.connection.db.get();
    if (auto layout = CreateLayout(raw); layout.problem != Problem::None)
        return Failed(Problem::Unusable, layout.reason);
    if (auto s = PrepareStatements(attempt.connection); !s.Ok()) return Failed(Problem::Unusable, s.reason);
    attempt.created = true;
    return attempt;
}

OpenAttempt CopyToMemory(sqlite3* source) {
    OpenAttempt attempt;
    if (auto problem = OpenMemoryConnection(attempt)) return Failed(Problem::Unusable, *problem);
    sqlite3* raw = attempt.connection.db.get();
    sqlite3_backup* backup = sqlite3_backup_init(raw, "main", source, "main");
    if (!backup)
        return Failed(Problem::Unusable,
                      fmt::format("cannot be copied: {}", Sql::Failure(raw, sqlite3_errcode(raw)).reason));
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        return Failed(Classify(rc), fmt::format("cannot be copied: {} (code {})", sqlite3_errstr(rc), rc));
    // An empty source gets our layout here; a copy of ours is verified.
    if (LayoutResult layout = CreateLayout(raw); layout.problem != Problem::None)
        return Failed(layout.problem, layout.reason);
    if (auto s = PrepareStatements(attempt.connection); !s.Ok()) return Failed(Problem::Unusable, s.reason);
    return attempt;
}

OpenAttempt OpenReadOnlyCopy(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return Failed(Problem::Broken, "is not a regular file");
    // Without a log beside it the file holds every value, and reading it as immutable creates nothing next
    // to it (its folder may not be writable). With a log both must be read, which needs the shared index;
    // if that cannot be made, the file alone still holds every value up to the last checkpoint.
    const bool hasLog = Exists(fs::path(file) += "-wal");
    std::string reason = "cannot be read";
    for (const std::string_view query : {std::string_view(), std::string_view("?immutable=1")}) {
        if (query.empty() && !hasLog) continue;
        sqlite3* raw = nullptr;
        const std::string uri = FileUri(file, query);
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        Sql::Database source(raw);
        if (rc != SQLITE_OK) {
            reason = fmt::format("cannot be read: {}", Sql::Failure(raw, rc).reason);
            continue;
        }
        sqlite3_extended_result_codes(raw, 1);
        LayoutResult layout = CheckStore(raw);
        if (layout.problem == Problem::None) return CopyToMemory(raw);
        reason = layout.reason;
    }
    return Failed(Problem::Broken, reason);
}

void RemoveJournals(const fs::path& file) {
    std::error_code ec;
    for (const char* suffix : SidecarSuffixes)
        fs::remove(fs::path(file) += suffix, ec);
}

bool WriteCopy(sqlite3* db, const fs::path& file, std::string& reason) {
    std::error_code ec;
    const fs::path folder = file.parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            reason = fmt::format("cannot make the folder {}: {}", folder.string(), ec.message());
            return false;
        }
        SyncDirectory(folder.parent_path());
    }
    for (const char* suffix : SidecarSuffixes) {
        // A journal left there would be replayed into the new file.
        if (Exists(fs::path(file) += suffix)) {
            reason = fmt::format("{}{} is still there", file.string(), suffix);
            return false;
        }
    }
    fs::path temporary = file;
    temporary += fmt::format(".new-{}", ::getpid());
    fs::remove(temporary, ec);

    Sql::Statement vacuum;
    Sql::Status status = Sql::Prepare(db, "VACUUM INTO ?1", vacuum);
    const std::string target = temporary.string();
    if (status.Ok()) {
        int rc = Sql::BindText(vacuum.get(), 1, target);
        if (rc == SQLITE_OK) rc = sqlite3_step(vacuum.get());
        if (rc != SQLITE_DONE) status = Sql::Failure(db, rc);
    }
    vacuum.reset();
    // What VACUUM INTO writes is not synced by it.
    int fd = status.Ok() ? ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC) : -1;
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!status.Ok() || !synced) {
        reason = status.Ok() ? fmt::format("cannot sync {}", target) : status.reason;
        fs::remove(temporary, ec);
        return false;
    }
    fs::rename(temporary, file, ec);
    if (ec) {
        reason = fmt::format("cannot rename {} to {}: {}", target, file.string(), ec.message());
        fs::remove(temporary, ec);
        return false;
    }
    SyncDirectory(folder);
    return true;
}

fs::path MoveAside(const fs::path& file, std::string& reason) {
    const std::string stamp = TimeSuffix();
    fs::path target;
    for (int n = 0;; ++n) {
        target = file;
        target += n == 0 ? fmt::format(".broken-{}", stamp) : fmt::format(".broken-{}-{}", stamp, n);
        bool taken = Exists(target);
        for (const char* suffix : SidecarSuffixes)
            taken = taken || Exists(fs::path(target) += suffix);
        if (!taken) break;
    }

    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        reason = fmt::format("cannot rename it to {}: {}", target.string(), ec.message());
        return {};
    }
    // A leftover log next to a fresh file would be replayed into it, so the journals go along.
    for (const char* suffix : SidecarSuffixes) {
        fs::path from = fs::path(file) += suffix;
        if (!Exists(from)) continue;
        fs::rename(from, fs::path(target) += suffix, ec);
        if (ec) {
            reason = fmt::format("moved it to {} but cannot move {}: {}", target.string(), from.string(),
                                 ec.message());
            return {};
        }
    }
    SyncDirectory(file.parent_path());
    return target;
}

}  // namespace Engine::Settings
