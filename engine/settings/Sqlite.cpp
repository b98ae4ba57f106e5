/*
 * Wraps the SQLite calls the settings module needs so that each reports a Status with a readable
 * reason. QueryText and QueryInt prepare a temporary statement, step it once and take the first
 * column. Statement handles finalise themselves, also on the error paths.
 */
#include "engine/settings/Sqlite.h"

#include <fmt/format.h>

#include <limits>

namespace Engine::Settings::Sql {

Status Failure(sqlite3* db, int rc) {
    // sqlite3_errmsg describes the latest call on the connection, so Failure has to run before any
    // other call on it. Without a connection the general text for the code is used.
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {rc, fmt::format("{} (code {})", message ? message : sqlite3_errstr(rc), rc)};
}

Status Prepare(sqlite3* db, std::string_view sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw,
                                nullptr);
    // On failure SQLite leaves `raw` null, so `out` ends up empty and callers can test it for
    // null.
    out.reset(raw);
    if (rc != SQLITE_OK) return Failure(db, rc);
    return {};
}

Status Execute(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return Failure(db, rc);
    return {};
}

Status QueryText(sqlite3* db, const char* sql, std::string& out) {
    Statement statement;
    if (Status s = Prepare(db, sql, statement); !s.Ok()) return s;
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement.get(), 0);
        // The text is fetched before the byte count, so the count is that of the UTF-8 form. A
        // NULL column gives a null pointer and 0 bytes, which becomes an empty string.
        out.assign(text ? reinterpret_cast<const char*>(text) : "",
                   static_cast<size_t>(sqlite3_column_bytes(statement.get(), 0)));
        return {};
    }
    // No row is not a failure: InspectLayout gets an empty string when there is no settings table.
    if (rc == SQLITE_DONE) {
        out.clear();
        return {};
    }
    return Failure(db, rc);
}

Status QueryInt(sqlite3* db, const char* sql, long long& out) {
    Statement statement;
    if (Status s = Prepare(db, sql, statement); !s.Ok()) return s;
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        out = sqlite3_column_int64(statement.get(), 0);
        return {};
    }
    if (rc == SQLITE_DONE) {
        out = 0;
        return {};
    }
    return Failure(db, rc);
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may carry a null pointer, which SQLite would bind as NULL rather than "".
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // The length is passed along, so the view needs no terminating zero.
    const char* data = text.data() ? text.data() : "";
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace Engine::Settings::Sql
