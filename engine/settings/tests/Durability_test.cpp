// Writes are durable when they return: every write a killed process reported is there afterwards, each write
// syncs the log, and the file is in write-ahead-log mode.
#include "engine/core/Log.h"
#include "engine/settings/Store.h"
#include "engine/settings/tests/DurabilityProtocol.h"
#include "engine/testing/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <optional>
#include <random>

extern char** environ;

namespace Engine::Settings {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::TempFolder;

// Runs the writer and reads its reports line by line.
class Writer {
public:
    Writer(const fs::path& file, int round) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string program = SETTINGS_DURABILITY_WRITER;
        std::string path = file.string();
        std::string roundText = std::to_string(round);
        char* argv[] = {program.data(), path.data(), roundText.data(), nullptr};
        if (posix_spawn(&_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);  // only the child may hold the write end, so its death ends the stream
        _fd = fds[0];
    }
    ~Writer() {
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_fd >= 0) close(_fd);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    bool Started() const { return _pid > 0 && _fd >= 0; }

    /// The next reported line, or nothing at the end of the stream.
    std::optional<std::string> NextLine() {
        for (;;) {
            if (size_t end = _buffer.find('\n'); end != std::string::npos) {
                std::string line = _buffer.substr(0, end);
                _buffer.erase(0, end + 1);
                return line;
            }
            char chunk[4096];
            ssize_t got = read(_fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return std::nullopt;
            _buffer.append(chunk, static_cast<size_t>(got));
        }
    }

    /// Kills the writer and waits for it; true when it died of the kill rather than on its own.
    bool Kill() {
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        _reaped = true;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t _pid = -1;
    int _fd = -1;
    bool _reaped = false;
    std::string _buffer;
};

struct RoundResult {
    int round;
    int lastReported;  // -1: no write reported
};

void ExpectWriteStored(const Store& store, int round, int i) {
    using namespace Durability;
    const std::string key = KeyFor(round, i);
    switch (KindFor(i)) {
        case Kind::Int:
            EXPECT_EQ(store.GetInt(key, -1), IntFor(round, i)) << key;
            break;
        case Kind::Float:
            EXPECT_EQ(store.GetFloat(key, -1.0f), FloatFor(round, i)) << key;
            break;
        case Kind::Text:
            EXPECT_EQ(store.GetString(key, "absent"), TextFor(round, i)) << key;
            break;
    }
}

TEST(Durability, EveryReportedWriteSurvivesSigkill) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    std::mt19937 random(20240611);
    std::vector<RoundResult> rounds;
    int counterAtLeast = -1;

    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        // Round 0 is killed right after the file was created; later rounds at random points mid-stream.
        const int killAfter = round == 0 ? 0 : std::uniform_int_distribution<int>(1, 120)(random);
        Writer writer(file, round);
        ASSERT_TRUE(writer.Started());
        ASSERT_EQ(writer.NextLine().value_or("(no output)"), Durability::ReadyLine);
        int last = -1;
        while (last + 1 < killAfter) {
            std::optional<std::string> line = writer.NextLine();
            ASSERT_TRUE(line) << "writer stopped by itself in round " << round;
            last = std::stoi(*line);
        }
        ASSERT_TRUE(writer.Kill()) << "writer ended on its own in round " << round;
        // Reports already in the pipe were writes that had returned too.
        while (std::optional<std::string> line = writer.NextLine())
            last = std::stoi(*line);
        rounds.push_back({round, last});

        Log::Capture capture;
        auto store = Store::Open(file);
        ASSERT_EQ(store->Outcome(), OpenOutcome::Opened) << "round " << round;
        EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
        EXPECT_TRUE(store->CheckIntegrity()) << "round " << round;
        for (const RoundResult& earlier : rounds) {
            for (int i = 0; i <= earlier.lastReported; ++i)
                ExpectWriteStored(*store, earlier.round, i);
        }
        // The write in flight at the kill is either wholly there or wholly absent.
        if (store->HasKey(Durability::KeyFor(round, last + 1))) ExpectWriteStored(*store, round, last + 1);

        const int counter = store->GetInt(Durability::CounterKey, -1);
        if (last >= 0) counterAtLeast = Durability::CounterFor(round, last);
        EXPECT_GE(counter, counterAtLeast) << "round " << round;
        EXPECT_LE(counter, Durability::CounterFor(round, last + 1)) << "round " << round;
    }
    // Some rounds must have been killed mid-stream for the test to mean anything.
    int reported = 0;
    for (const RoundResult& r : rounds)
        reported += r.lastReported + 1;
    EXPECT_GT(reported, Rounds * 10);
}

// A VFS that forwards to the default one and counts file syncs, to see what each operation costs on disk.
class SyncCounter {
public:
    SyncCounter() {
        _base = sqlite3_vfs_find(nullptr);
        _vfs = *_base;
        _vfs.zName = "settings-sync-counter";
        _vfs.pAppData = this;
        _vfs.xOpen = &Open;
        Instance() = this;
        sqlite3_vfs_register(&_vfs, 1);
    }
    ~SyncCounter() {
        sqlite3_vfs_unregister(&_vfs);
        Instance() = nullptr;
    }
    SyncCounter(const SyncCounter&) = delete;
    SyncCounter& operator=(const SyncCounter&) = delete;

    int Syncs() const { return _syncs; }

private:
    static SyncCounter*& Instance() {
        static SyncCounter* instance = nullptr;
        return instance;
    }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = static_cast<SyncCounter*>(vfs->pAppData);
        int rc = self->_base->xOpen(self->_base, name, file, flags, outFlags);
        if (rc != SQLITE_OK || !file->pMethods) return rc;
        // Same file object, same methods, except that sync is counted on the way through.
        for (auto& [original, patched] : self->_tables) {
            if (original == file->pMethods) {
                file->pMethods = &patched;
                return rc;
            }
        }
        if (self->_tableCount == std::size(self->_tables)) return rc;
        auto& entry = self->_tables[self->_tableCount++];
        entry.first = file->pMethods;
        entry.second = *file->pMethods;
        entry.second.xSync = &Sync;
        file->pMethods = &entry.second;
        return rc;
    }

    static int Sync(sqlite3_file* file, int flags) {
        SyncCounter* self = Instance();
        ++self->_syncs;
        for (auto& [original, patched] : self->_tables) {
            if (&patched == file->pMethods) return original->xSync(file, flags);
        }
        return SQLITE_IOERR_FSYNC;
    }

    sqlite3_vfs* _base = nullptr;
    sqlite3_vfs _vfs{};
    std::pair<const sqlite3_io_methods*, sqlite3_io_methods> _tables[8]{};
    size_t _tableCount = 0;
    std::atomic<int> _syncs = 0;
};

TEST(Durability, EveryWriteSyncsAndReadsDoNot) {
    TempFolder folder;
    SyncCounter counter;
    auto store = Store::Open(folder / "settings.db");
    ASSERT_EQ(store->Outcome(), OpenOutcome::Created);

    struct Step {
        const char* name;
        std::function<bool(Store&)> write;
    } steps[] = {
        {"SetInt", [](Store& s) { return s.SetInt("MaxScore", 10); }},
        {"SetFloat", [](Store& s) { return s.SetFloat("LookSense", 2.0f); }},
        {"SetString", [](Store& s) { return s.SetString("Nick", "Ann"); }},
        {"SetFlag", [](Store& s) { return s.SetFlag("IsBought_x", true); }},
        {"overwrite", [](Store& s) { return s.SetInt("MaxScore", 11); }},
        {"DeleteKey", [](Store& s) { return s.DeleteKey("Nick"); }},
    };
    for (auto& step : steps) {
        const int before = counter.Syncs();
        ASSERT_TRUE(step.write(*store)) << step.name;
        EXPECT_GE(counter.Syncs() - before, 1) << step.name << " returned before anything reached the disk";
    }
    const int before = counter.Syncs();
    EXPECT_EQ(store->GetInt("MaxScore", 0), 11);
    EXPECT_TRUE(store->HasKey("LookSense"));
    EXPECT_TRUE(store->Save());  // nothing left to write
    EXPECT_EQ(counter.Syncs(), before);
}

TEST(Durability, StoreFileUsesTheWriteAheadLog) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    Store::Open(file)->SetInt("Money", 1);
    const std::string header = Engine::Testing::ReadFile(file).substr(0, 20);
    ASSERT_EQ(header.size(), 20u);
    // Bytes 18 and 19 of the header are the file format's write and read versions: 2 means WAL.
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

}  // namespace
}  // namespace Engine::Settings
