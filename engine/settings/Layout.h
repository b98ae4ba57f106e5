#pragma once
// The on-disk layout of a settings store: one table of (key, type, value) rows, marked with our application
// id and a layout version so a foreign or future file is recognised instead of misread.
#include "engine/settings/Sqlite.h"

#include <string>

namespace Engine::Settings {

/// Stored next to every value: reading a key as another type than it was written gives the caller's default.
enum class ValueType : int { Int = 1, Float = 2, Text = 3 };

inline constexpr long long ApplicationId = 0x4D415331;  // marks our files in the SQLite header
inline constexpr long long LayoutVersion = 1;

/// An open, checked connection with the statements every operation reuses (keys are only ever bound).
struct Connection {
    Sql::Database db;
    Sql::Statement select;     // ?1 key -> type, value
    Sql::Statement upsert;     // ?1 key, ?2 type, ?3 value
    Sql::Statement remove;     // ?1 key
    Sql::Statement removeAll;  //
};

/// What opening found wrong. Broken: the file itself is at fault and should be moved aside.
/// Unusable: the file may be fine but cannot be used now (locked, disk full, no folder); leave it alone.
enum class Problem { None, Broken, Unusable };

struct LayoutResult {
    Problem problem = Problem::None;
    std::string reason;
    bool created = false;  // the database was empty and now holds a fresh layout
};

/// Reads the header and schema without writing: fine when the database is ours or still empty
/// (`created` then says it is empty and may receive our layout).
LayoutResult InspectLayout(sqlite3* db);

/// Creates the layout if the database is (still) empty, inside one write transaction so two processes
/// starting at once cannot both create it; verifies it otherwise.
LayoutResult CreateLayout(sqlite3* db);

/// Prepares the statements of `connection` on its open database.
Sql::Status PrepareStatements(Connection& connection);

/// Which failures leave the file alone (Unusable) and which condemn it (Broken).
Problem Classify(int rc);

}  // namespace Engine::Settings
