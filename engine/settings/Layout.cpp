/*
 * Recognises, creates and prepares the database behind a settings store. InspectLayout only reads,
 * and its `created` flag means "empty, may be filled"; CreateLayout repeats that inspection inside
 * a write transaction and fills the database if the flag is still set. SQLite failures pass
 * through Classify, which decides between Broken and Unusable. PrepareStatements expects the table
 * to exist, since SQLite checks table names while preparing.
 */
#include "engine/settings/Layout.h"

#include <fmt/format.h>

namespace Engine::Settings {
namespace {

// The CHECK keeps type and storage class in step, so a row can never claim a type its value does not have.
constexpr const char* TableSql =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value, "
    "CHECK ((type = 1 AND typeof(value) = 'integer') OR (type = 2 AND typeof(value) = 'real') OR "
    "(type = 3 AND typeof(value) = 'text'))) WITHOUT ROWID";

LayoutResult Fail(const Sql::Status& status, std::string_view what) {
    return {Classify(status.rc), fmt::format("{}: {}", what, status.reason), false};
}

LayoutResult Wrong(std::string reason) {
    return {Problem::Broken, std::move(reason), false};
}

}  // namespace

LayoutResult InspectLayout(sqlite3* db) {
    long long applicationId = 0;
    long long version = 0;
    long long objects = 0;
    std::string tableSql;
    if (auto s = Sql::QueryInt(db, "PRAGMA application_id", applicationId); !s.Ok())
        return Fail(s, "has an unreadable header");
    if (auto s = Sql::QueryInt(db, "PRAGMA user_version", version); !s.Ok())
        return Fail(s, "has an unreadable header");
    if (auto s = Sql::QueryInt(db, "SELECT count(*) FROM sqlite_master", objects); !s.Ok())
        return Fail(s, "has an unreadable schema");
    if (auto s = Sql::QueryText(
            db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'settings'", tableSql);
        !s.Ok())
        return Fail(s, "has an unreadable schema");

    if (objects == 0 && applicationId == 0 && version == 0) return {Problem::None, {}, true};
    if (applicationId != ApplicationId)
        return Wrong(fmt::format("belongs to another program (application id {:#x})", applicationId));
    if (version != LayoutVersion)
        return Wrong(
            fmt::format("has layout version {}, this build reads version {}", version, LayoutVersion));
    // SQLite keeps the text of CREATE TABLE as written, so even a changed space in TableSql makes
    // existing files fail here. A WITHOUT ROWID table adds no schema row for its primary key,
    // hence exactly one object.
    if (objects != 1 || tableSql != TableSql) return Wrong("has an unexpected table layout");
    return {};
}

Problem Classify(int rc) {
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5,
    // SQLITE_BUSY.
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_INTERRUPT:
            return Problem::Unusable;
        default:
            return Problem::Broken;
    }
}

LayoutResult CreateLayout(sqlite3* db) {
    // IMMEDIATE takes the write lock at once, so what InspectLayout sees cannot be changed by
    // another process before the COMMIT.
    if (auto s = Sql::Execute(db, "BEGIN IMMEDIATE"); !s.Ok()) return Fail(s, "cannot be written");
    LayoutResult result = InspectLayout(db);
    if (result.problem == Problem::None && result.created) {
        std::string create = fmt::format("{}; PRAGMA application_id = {}; PRAGMA user_version = {};",
                                         TableSql, ApplicationId, LayoutVersion);
        if (auto s = Sql::Execute(db, create.c_str()); !s.Ok()) result = Fail(s, "cannot be written");
    }
    if (result.problem != Problem::None) {
        Sql::Execute(db, "ROLLBACK");
        return result;
    }
    if (auto s = Sql::Execute(db, "COMMIT"); !s.Ok()) {
        // A COMMIT that fails as busy leaves the transaction open. The reason was copied into `s`
        // before this call, so the rollback cannot overwrite it.
        Sql::Execute(db, "ROLLBACK");
        return Fail(s, "cannot be written");
    }
    return result;
}

Sql::Status PrepareStatements(Connection& connection) {
    // `target` is a reference, so the loop fills the connection's own members. After a failure the
    // later statements stay as they were.
    struct {
        Sql::Statement& target;
        const char* sql;
    } statements[] = {
        {connection.select, "SELECT type, value FROM settings WHERE key = ?1"},
        {connection.upsert,
         "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
         "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
        {connection.remove, "DELETE FROM settings WHERE key = ?1"},
        {connection.removeAll, "DELETE FROM settings"},
    };
    for (auto& statement : statements) {
        if (auto s = Sql::Prepare(connection.db.get(), statement.sql, statement.target); !s.Ok()) return s;
    }
    return {};
}

}  // namespace Engine::Settings
