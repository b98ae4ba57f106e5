// The process-wide facade: works with nothing opened, follows the store in use, finds the data folder.
#include "engine/settings/Settings.h"

#include "engine/core/Log.h"
#include "engine/settings/DataDirectory.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

namespace Engine::Settings {
namespace {

using Engine::Testing::TempFolder;

// The facade's store belongs to the whole process, so it is cleared on both sides of each test to
// keep one test's data out of the next. TearDown runs before the folder member is destroyed, so a
// store still in use is closed while its folder exists.
class SettingsFacade : public ::testing::Test {
protected:
    void SetUp() override { Use(nullptr); }
    void TearDown() override { Use(nullptr); }
    TempFolder folder;
};

TEST_F(SettingsFacade, WorksInMemoryWithOneWarningWhenNothingWasOpened) {
    Log::Capture capture;
    EXPECT_EQ(GetInt("Money", 0), 0);
    EXPECT_TRUE(SetInt("Money", 5));
    EXPECT_EQ(GetInt("Money", 0), 5);
    EXPECT_TRUE(SetString("Name", "x"));
    EXPECT_EQ(GetString("Name", ""), "x");
    EXPECT_TRUE(CurrentFile().empty());
    EXPECT_FALSE(Save());  // nothing is on disk, and the facade says so
    // One warning covers all the calls above; it must not be repeated for each read or write.
    EXPECT_EQ(capture.Count(Log::Level::Warning), 1u);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

TEST_F(SettingsFacade, WritesLandInTheStoreInUse) {
    const auto file = folder / "settings.db";
    // Use returns the store it replaces, which is null here because SetUp cleared it.
    EXPECT_EQ(Use(Store::Open(file)), nullptr);
    // Started after the store was opened, so the later check for zero lines means that ordinary
    // use logs nothing at any level.
    Log::Capture capture;
    EXPECT_EQ(CurrentFile(), file);
    EXPECT_TRUE(SetInt("MaxScore", 120));
    EXPECT_TRUE(SetFloat("LookSense", 0.3f));
    EXPECT_TRUE(SetString("Nick", "Ann"));
    EXPECT_TRUE(SetFlag("IsSpawnMenuTutorialDone", true));
    EXPECT_TRUE(Save());
    EXPECT_TRUE(HasKey("MaxScore"));
    EXPECT_FALSE(HasKey("maxscore"));
    EXPECT_TRUE(GetFlag("IsSpawnMenuTutorialDone"));
    EXPECT_EQ(capture.Lines().size(), 0u);

    // Ownership passes back to the test, which closes the file by resetting the pointer before a
    // new store opens it.
    std::unique_ptr<Store> previous = Use(nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->File(), file);
    previous.reset();
    auto reopened = Store::Open(file);
    EXPECT_EQ(reopened->GetInt("MaxScore", 0), 120);
    EXPECT_EQ(reopened->GetFloat("LookSense", 1.0f), 0.3f);
    EXPECT_EQ(reopened->GetString("Nick", ""), "Ann");
    // A true flag is stored as the integer 1, so it can be read back with GetInt.
    EXPECT_EQ(reopened->GetInt("IsSpawnMenuTutorialDone", 0), 1);
}

TEST_F(SettingsFacade, UseSwitchesStoresAndHandsBackThePreviousOne) {
    auto first = Store::OpenInMemory();
    first->SetInt("Experience", 1);
    auto second = Store::OpenInMemory();
    second->SetInt("Experience", 2);
    Use(std::move(first));
    EXPECT_EQ(GetInt("Experience", 0), 1);
    // The replaced store comes back alive with its own data, so the two values 1 and 2 show that
    // the stores do not mix.
    auto back = Use(std::move(second));
    EXPECT_EQ(GetInt("Experience", 0), 2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetInt("Experience", 0), 1);
}

// Readers on other threads while the store is swapped: under the sanitizers a dangling store shows up here.
TEST_F(SettingsFacade, SwappingStoresWhileOthersReadIsSafe) {
    constexpr int Readers = 3;
    std::atomic<int> finished = 0;
    std::vector<std::thread> readers;
    for (int t = 0; t < Readers; ++t) {
        readers.emplace_back([&finished, t] {
            // Each thread has its own key, so no other thread can explain an unexpected value. If
            // thread 0 writes 7 and the store is swapped before its read, the new store is empty
            // and the read gives -1; anything but 7 or -1 is an error.
            const std::string key = "k" + std::to_string(t);
            for (int i = 0; i < 2000; ++i) {
                SetInt(key, i);
                int read = GetInt(key, -1);
                EXPECT_TRUE(read == i || read == -1) << read;  // -1: the store was swapped in between
            }
            ++finished;
        });
    }
    int swaps = 0;
    // Each replaced store is destroyed right here, as the returned pointer is dropped, possibly
    // while a reader is in the middle of a call. The loop runs until every reader has finished.
    for (; finished < Readers; ++swaps)
        Use(Store::OpenInMemory());
    // If the readers had finished before the first swap, the test would have shown nothing.
    EXPECT_GT(swaps, 0);
    for (auto& reader : readers)
        reader.join();
}

// Sets an environment variable, or removes it when value is null, and restores the earlier state
// on destruction, including the state of not being set. The name is kept as a pointer, so it must
// outlive the object; the callers pass literals.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : _name(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* _name;
    std::optional<std::string> _old;
};

TEST_F(SettingsFacade, OpenDefaultUsesGameDataDir) {
    // This folder is used directly, with no game subfolder added below it.
    ScopedEnvironment dataDir("GAME_DATA_DIR", folder.Path().c_str());
    OpenDefault();
    EXPECT_EQ(CurrentFile(), folder / "settings.db");
    EXPECT_TRUE(SetInt("Money", 3));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "settings.db"));
}

TEST_F(SettingsFacade, OpenDefaultUsesXdgDataHome) {
    // GAME_DATA_DIR takes precedence, so one set in the surrounding environment would hide the
    // variable under test.
    ScopedEnvironment dataDir("GAME_DATA_DIR", nullptr);
    ScopedEnvironment xdg("XDG_DATA_HOME", folder.Path().c_str());
    OpenDefault();
    EXPECT_EQ(CurrentFile(), folder / "monster-arena" / "settings.db");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "monster-arena" / "settings.db"));
}

struct LocationCase {
    DataLocations locations;
    std::filesystem::path expected;
};

TEST(DataDirectory, PicksTheFirstUsableLocation) {
    // The order is game folder, XDG folder, home. A relative game folder such as "saves" is
    // accepted, but a relative XDG folder is skipped in favour of home. With all three empty the
    // result is an empty path, which Store::Open answers with a store in memory.
    const LocationCase cases[] = {
        {{"/games/data", "/xdg", "/home/ann"}, "/games/data/settings.db"},
        {{"saves", "/xdg", "/home/ann"}, "saves/settings.db"},
        {{"", "/xdg", "/home/ann"}, "/xdg/monster-arena/settings.db"},
        {{"", "relative/xdg", "/home/ann"}, "/home/ann/.local/share/monster-arena/settings.db"},
        {{"", "", "/home/ann"}, "/home/ann/.local/share/monster-arena/settings.db"},
        {{"", "", ""}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingsFileFor(c.locations), c.expected)
            << c.locations.gameDataDir << " | " << c.locations.xdgDataHome << " | " << c.locations.home;
    }
}

TEST(DataDirectory, DefaultFallsBackToTheHomeFolder) {
    ScopedEnvironment dataDir("GAME_DATA_DIR", nullptr);
    ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(DefaultSettingsFile(), "/home/someone/.local/share/monster-arena/settings.db");
    // A second guard on the same variable. It is destroyed first and puts back "/home/someone",
    // after which the outer guard restores the real value.
    ScopedEnvironment noHome("HOME", nullptr);
    // The account database still knows a home folder, so there is always somewhere to put the file.
    const auto file = DefaultSettingsFile();
    EXPECT_TRUE(file.is_absolute()) << file;
    EXPECT_EQ(file.filename(), "settings.db");
}

}  // namespace
}  // namespace Engine::Settings
