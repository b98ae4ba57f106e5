#pragma once
// Owning handles for SQLite connections and statements, and the few calls the store makes through them.
// Internal to the settings module; nothing outside it includes SQLite.
#include <sqlite3.h>

#include <memory>
#include <string>
#include <string_view>

namespace Engine::Settings::Sql {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

/// Result code plus a readable reason for whatever went wrong (empty when rc is SQLITE_OK/ROW/DONE).
struct Status {
    int rc = SQLITE_OK;
    std::string reason;
    bool Ok() const { return rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE; }
};

/// The reason SQLite gives for the last failure on `db`, with the result code spelled out.
Status Failure(sqlite3* db, int rc);

/// Prepares one statement meant to live as long as the connection.
Status Prepare(sqlite3* db, std::string_view sql, Statement& out);

/// Runs statements that return nothing of interest.
Status Execute(sqlite3* db, const char* sql);

/// Runs a statement that yields one text column (a pragma answer) and returns its first row.
Status QueryText(sqlite3* db, const char* sql, std::string& out);
Status QueryInt(sqlite3* db, const char* sql, long long& out);

/// Binds text by pointer; the caller keeps `text` alive until the statement is reset.
int BindText(sqlite3_stmt* statement, int index, std::string_view text);

/// Resets a reused statement and drops its bindings when the scope ends, so no pointer outlives a call.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : _statement(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* _statement;
};

}  // namespace Engine::Settings::Sql
