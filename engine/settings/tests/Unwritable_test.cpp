// A good store that cannot be written is read, kept as it is and reported once; the run works on a copy.
#include "engine/core/Log.h"
#include "engine/settings/Store.h"
#include "engine/settings/tests/FileAccess.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Engine::Settings {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::ReadFile;
using Engine::Testing::TempFolder;
using Testing::RootObeysPermissions;

// One way to take write rights from the store in `file`, its folder or both. Each `lock` leaves
// the owner able to read the file, so opening and reading still work and only writing is in
// question.
struct UnwritableCase {
    const char* name;
    std::function<void(const fs::path& file)> lock;
};

const UnwritableCase UnwritableCases[] = {
    {"FileWithoutWritePermission",
     [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read | fs::perms::group_read); }},
    {"FolderWithoutWritePermission",
     [](const fs::path& f) {
         // Read and execute on the folder still let files in it be listed and opened, but nothing
         // in it can be created, renamed or deleted. The file itself keeps its own write bits in
         // this case.
         fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     }},
    {"FileAndFolderWithoutWritePermission",
     [](const fs::path& f) {
         fs::permissions(f, fs::perms::owner_read);
         fs::permissions(f.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const UnwritableCase& c, std::ostream* out) {
    *out << c.name;
}

class UnwritableStore : public ::testing::TestWithParam<UnwritableCase> {
protected:
    void SetUp() override {
        auto store = Store::Open(file);
        ASSERT_TRUE(store->SetInt("ExpLevel", 7));
        ASSERT_TRUE(store->SetFloat("LookSense", 1.5f));
        ASSERT_TRUE(store->SetString("Nick", "Ann"));
    }
    // The order of a directory_iterator is unspecified, so the names are sorted to make two
    // listings comparable with ==.
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before `file`, whose initialiser uses it.
    TempFolder folder;
    fs::path file = folder / "settings.db";
};

TEST_P(UnwritableStore, KeepsEveryValueAndSaysOnceThatProgressIsNotSaved) {
    // Bytes and folder listing are taken before the lock, as the reference for the comparisons at
    // the end.
    const std::string before = ReadFile(file);
    const auto entriesBefore = FolderEntries();
    {
        RootObeysPermissions obey;
        GetParam().lock(file);
        // Starts after SetUp and the lock but before Open, so the count covers exactly what this
        // run logs.
        Log::Capture capture;
        auto store = Store::Open(file);
        ASSERT_EQ(store->Outcome(), OpenOutcome::ReadOnly);
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
        EXPECT_TRUE(capture.Contains(Log::Level::Error, file.string()));
        EXPECT_TRUE(capture.Contains(Log::Level::Error, "will not be saved"));
        EXPECT_NE(store->SavingProblem().find("will not be saved"), std::string::npos)
            << store->SavingProblem();
        EXPECT_EQ(store->File(), file);
        EXPECT_TRUE(store->MovedAsideTo().empty());

        // The fallbacks 0, 1 and "" differ from the stored 7, 1.5 and "Ann", so a store that lost
        // its values cannot pass by returning defaults.
        EXPECT_EQ(store->GetInt("ExpLevel", 0), 7);
        EXPECT_EQ(store->GetFloat("LookSense", 1), 1.5f);
        EXPECT_EQ(store->GetString("Nick", ""), "Ann");

        // The run goes on with its own values; nothing claims they reached the disk, and nothing more is
        // said.
        EXPECT_TRUE(store->SetInt("ExpLevel", 8));
        EXPECT_EQ(store->GetInt("ExpLevel", 0), 8);
        // SetInt accepts the 8 for this run while Save reports that it did not reach the disk; the
        // error count must still be 1 after both.
        EXPECT_FALSE(store->Save());
        EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    }
    // The inner block has ended, so the store is already destroyed and the comparisons below also
    // cover anything it might write while closing.
    fs::permissions(folder.Path(), fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadFile(file), before);
    // Catches a side file or working copy left in the folder, which comparing the bytes of the
    // store alone would miss.
    EXPECT_EQ(FolderEntries(), entriesBefore);

    // Once it can be written again, the next start finds everything as it was.
    auto again = Store::Open(file);
    EXPECT_EQ(again->Outcome(), OpenOutcome::Opened);
    // The 7 from SetUp, not the 8 set during the locked run, which lived only in that run's copy.
    EXPECT_EQ(again->GetInt("ExpLevel", 0), 7);
    EXPECT_TRUE(again->SavingProblem().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableStore, ::testing::ValuesIn(UnwritableCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A broken file stays a broken file, writable folder or not: it is still moved aside when it can be.
TEST(UnwritableStoreFile, BrokenAndReadOnlyIsStillMovedAside) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    Engine::Testing::WriteFile(file, "not a store at all, and read-only");
    RootObeysPermissions obey;
    fs::permissions(file, fs::perms::owner_read);
    Log::Capture capture;
    auto store = Store::Open(file);
    // Renaming a file needs write permission on its folder, not on the file, so a read-only broken
    // file can still be moved aside here and a new store takes its place.
    EXPECT_EQ(store->Outcome(), OpenOutcome::Replaced);
    EXPECT_EQ(ReadFile(store->MovedAsideTo()), "not a store at all, and read-only");
}

}  // namespace
}  // namespace Engine::Settings
