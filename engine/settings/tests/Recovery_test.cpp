// Broken stores are moved aside untouched, reported once, and replaced by a working store.
#include "engine/core/Log.h"
#include "engine/settings/Store.h"
#include "engine/settings/tests/FileAccess.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>

namespace Engine::Settings {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::ReadFile;
using Engine::Testing::TempFolder;
using Engine::Testing::WriteFile;

// Works on the file through plain SQLite, bypassing Store. sqlite3_open creates a missing file, so
// a case can also build a whole database from nothing with this.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // On success the error pointer stays null, which both the message and sqlite3_free have to
    // cope with.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// A real store with enough rows to span many pages.
void MakeStore(const fs::path& file, int keys) {
    // The store is closed when this function returns, so callers can cut or alter the file without
    // an open connection on it.
    auto store = Store::Open(file);
    for (int i = 0; i < keys; ++i)
        store->SetString("key" + std::to_string(i), std::string(200, 'v'));
}

// One way to spoil a store. breakIt receives a path where nothing exists yet and must leave the
// broken thing there.
struct BrokenCase {
    const char* name;
    std::function<void(const fs::path&)> breakIt;
    const char* reason;  // expected in the error line
};

// Fills a buffer from a fixed seed, so each run breaks the store with the same bytes. The state
// wraps modulo 2^32, and each byte is taken from bits 16 to 23 because the low bits of such a
// generator repeat quickly. The first state is 3554416254, which gives the byte 0xDC, whereas an
// SQLite file starts with 'S' (0x53).
std::string Garbage(size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

const BrokenCase BrokenCases[] = {
    {"GarbageBytes", [](const fs::path& f) { WriteFile(f, Garbage(8192)); }, "not a database"},
    {"TextFile", [](const fs::path& f) { WriteFile(f, "LookSense=1.5\nMoney=100\n"); }, "not a database"},
    {"TruncatedToHalf",
     [](const fs::path& f) {
         MakeStore(f, 600);
         // 600 values of 200 bytes are at least 120000 bytes, so halving the file removes whole
         // pages while the header at the front stays intact. The damage shows only when the
         // contents are compared with what the header promises.
         fs::resize_file(f, fs::file_size(f) / 2);
     },
     "malformed"},
    {"TruncatedInsideHeader",
     [](const fs::path& f) {
         MakeStore(f, 10);
         // An SQLite header is 100 bytes long, so 50 bytes keep the signature at its start but
         // lose the rest.
         fs::resize_file(f, 50);
     },
     "malformed"},
    {"DirectoryInTheWay",
     [](const fs::path& f) {
         // The directory is given a file so the test can prove that its contents move along with
         // it.
         fs::create_directory(f);
         WriteFile(f / "keep.txt", "player notes");
     },
     "not a regular file"},
    {"ForeignDatabase",
     [](const fs::path& f) {
         RunSql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);");
     },
     "another program"},
    {"NewerLayoutVersion",
     [](const fs::path& f) {
         MakeStore(f, 3);
         // Only the version number changes. The table and its three rows stay sound, so the
         // version alone has to cause the refusal.
         RunSql(f, "PRAGMA user_version = 7");
     },
     "layout version 7"},
    {"OurHeaderWrongTable",
     [](const fs::path& f) {
         // The application id and version are set so that the header raises no objection and the
         // table's columns are left as the reason for refusal.
         RunSql(f,
                "CREATE TABLE settings (key TEXT, value); PRAGMA application_id = 1296126769; PRAGMA "
                "user_version = 1;");
     },
     "unexpected table layout"},
    {"ExtraIndex",
     [](const fs::path& f) {
         MakeStore(f, 3);
         // The table itself is the one Store made; one additional index is enough for the layout
         // to count as foreign.
         RunSql(f, "CREATE INDEX by_value ON settings (value)");
     },
     "unexpected table layout"},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const BrokenCase& brokenCase, std::ostream* out) {
    *out << brokenCase.name;
}

class BrokenStore : public ::testing::TestWithParam<BrokenCase> {
protected:
    TempFolder folder;
    // Initialised from folder, so it must stay declared after it. Each case gets its own fixture
    // and therefore its own folder.
    fs::path file = folder / "settings.db";
};

TEST_P(BrokenStore, IsMovedAsideReportedOnceAndReplaced) {
    GetParam().breakIt(file);
    // The kind and contents are recorded before opening, because afterwards this path holds the
    // replacement store.
    const bool wasFile = fs::is_regular_file(file);
    const std::string before = wasFile ? ReadFile(file) : std::string();

    // Capturing starts after the damage is done, so nothing logged while building the store counts
    // towards the single expected error.
    Log::Capture capture;
    auto store = Store::Open(file);
    ASSERT_EQ(store->Outcome(), OpenOutcome::Replaced);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, file.string())) << capture.Lines().at(0).text;
    EXPECT_TRUE(capture.Contains(Log::Level::Error, GetParam().reason)) << capture.Lines().at(0).text;

    // Moved, not deleted, and not altered on the way.
    const fs::path moved = store->MovedAsideTo();
    ASSERT_FALSE(moved.empty());
    EXPECT_EQ(moved.parent_path(), file.parent_path());
    // rfind with position 0 can match only at the very start, which makes this a prefix check.
    // Whatever follows "broken-" is left open.
    EXPECT_EQ(moved.filename().string().rfind("settings.db.broken-", 0), 0u) << moved;
    EXPECT_TRUE(capture.Contains(Log::Level::Error, moved.string()));
    if (wasFile) {
        EXPECT_EQ(ReadFile(moved), before);
    } else {
        EXPECT_EQ(ReadFile(moved / "keep.txt"), "player notes");
    }

    // The fresh store is empty, works, and is what the next start opens.
    EXPECT_FALSE(store->HasKey("key1"));
    EXPECT_TRUE(store->SetInt("Money", 7));
    EXPECT_TRUE(store->Save());
    // The replacement is closed and the captured lines are dropped, so the checks below see only
    // what the second opening does.
    store.reset();
    capture.Clear();
    auto again = Store::Open(file);
    EXPECT_EQ(again->Outcome(), OpenOutcome::Opened);
    EXPECT_EQ(again->GetInt("Money", 0), 7);
    EXPECT_TRUE(again->CheckIntegrity());
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

// The case name becomes the last part of the test name, as in GarbageBytes, so names must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenStore, ::testing::ValuesIn(BrokenCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Recovery, UnreadableFileIsMovedAside) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    MakeStore(file, 3);
    // Without this guard a run as root could still read the file despite its empty permissions.
    // Moving it aside still works, because a rename needs write permission on the folder, not on
    // the file.
    Testing::RootObeysPermissions obey;
    fs::permissions(file, fs::perms::none);
    Log::Capture capture;
    auto store = Store::Open(file);
    EXPECT_EQ(store->Outcome(), OpenOutcome::Replaced);
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(store->SetInt("Money", 1));
}

TEST(Recovery, EmptyFileIsANewStore) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    // SQLite accepts a zero-length file as an empty database, so this counts as a new store and
    // nothing is moved or reported.
    WriteFile(file, "");
    Log::Capture capture;
    auto store = Store::Open(file);
    EXPECT_EQ(store->Outcome(), OpenOutcome::Created);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    EXPECT_TRUE(store->SetInt("Money", 1));
}

TEST(Recovery, JournalOfABrokenStoreGoesWithIt) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    // SQLite finds the log by appending "-wal" to the database's name. The += operator adds no
    // separator, giving settings.db-wal.
    const fs::path wal = fs::path(file) += "-wal";
    std::string oldLog;
    {
        auto store = Store::Open(file);
        ASSERT_TRUE(store->SetString("old", "from the broken store"));
        // The log has to be copied while the store is open, since closing the last connection
        // normally writes it back into the database and deletes it.
        oldLog = ReadFile(wal);  // the committed write is still only in the log
    }
    ASSERT_FALSE(oldLog.empty());
    // A directory now takes the database's place and the saved log is put back beside it, which is
    // a broken store with a leftover journal.
    fs::remove(file);
    fs::create_directory(file);
    WriteFile(wal, oldLog);

    Log::Capture capture;
    auto store = Store::Open(file);
    ASSERT_EQ(store->Outcome(), OpenOutcome::Replaced);
    EXPECT_EQ(ReadFile(fs::path(store->MovedAsideTo()) += "-wal"), oldLog);
    // Left in place, the old log would be replayed into the new file and bring back (or garble) old pages.
    EXPECT_FALSE(store->HasKey("old"));
    EXPECT_TRUE(store->CheckIntegrity());
}

TEST(Recovery, RepeatedFailuresKeepEveryMovedFile) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    std::vector<fs::path> moved;
    for (int i = 0; i < 3; ++i) {
        // Each round overwrites the store that the previous round created. If two moved files
        // shared a name, the later one would replace the earlier, and the contents "broken 0" to
        // "broken 2" would no longer all be found.
        WriteFile(file, "broken " + std::to_string(i));
        Log::Capture capture;
        auto store = Store::Open(file);
        ASSERT_EQ(store->Outcome(), OpenOutcome::Replaced);
        moved.push_back(store->MovedAsideTo());
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(moved[static_cast<size_t>(i)]), "broken " + std::to_string(i));
}

TEST(Recovery, NoUsableFolderFallsBackToMemory) {
    TempFolder folder;
    // A regular file used as a folder blocks even root: nothing can be created below it, and there
    // is nothing at the store's path to move aside.
    const fs::path blocker = folder / "notAFolder";
    WriteFile(blocker, "in the way");
    const fs::path file = blocker / "settings.db";
    Log::Capture capture;
    auto store = Store::Open(file);
    EXPECT_EQ(store->Outcome(), OpenOutcome::InMemory);
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, file.string()));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "memory"));
    EXPECT_TRUE(store->SetInt("Money", 3));
    EXPECT_EQ(store->GetInt("Money", 0), 3);
    EXPECT_EQ(ReadFile(blocker), "in the way");
}

TEST(Recovery, EmptyPathFallsBackToMemory) {
    Log::Capture capture;
    auto store = Store::Open({});
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
}

// A store another process holds locked is healthy: it must be left where it is.
TEST(Recovery, LockedStoreIsLeftAloneAndMemoryUsed) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    {
        auto store = Store::Open(file);
        ASSERT_TRUE(store->SetInt("Money", 99));
    }
    sqlite3* holder = nullptr;
    // This second connection plays the other process, as SQLite enforces its locks between
    // connections even within one process.
    ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
    // In write-ahead-log mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking
    // mode is what shuts the store out completely.
    ASSERT_EQ(
        sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
        SQLITE_OK);

    Log::Capture capture;
    auto store = Store::Open(file);
    EXPECT_EQ(store->Outcome(), OpenOutcome::InMemory);
    EXPECT_TRUE(store->MovedAsideTo().empty());
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, file.string()));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store.reset();

    // Counted before reopening, so the number describes what the refused opening left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.Path()))
        ++files;
    auto reopened = Store::Open(file);
    EXPECT_EQ(reopened->Outcome(), OpenOutcome::Opened);
    EXPECT_EQ(reopened->GetInt("Money", 0), 99);
    EXPECT_LE(files, 3);  // the store and at most its two journal files: nothing moved aside
}

}  // namespace
}  // namespace Engine::Settings
