// A store file that goes away while the game runs is made again, with every value, at the next write.
#include "engine/core/Log.h"
#include "engine/settings/Store.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace Engine::Settings {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::ReadFile;
using Engine::Testing::TempFolder;

// One way for the store to go away while it is open; `remove` gets the path of the store file and
// must leave nothing at it.
struct VanishCase {
    const char* name;
    std::function<void(const fs::path& file)> remove;
};

const VanishCase VanishCases[] = {
    {"FileDeleted", [](const fs::path& f) { fs::remove(f); }},
    {"FileAndJournalsDeleted",
     [](const fs::path& f) {
         // fs::remove returns false for a path that does not exist instead of throwing, so this
         // case holds whether or not the side files are there at that moment.
         for (const char* suffix : {"", "-wal", "-shm"})
             fs::remove(fs::path(f) += suffix);
     }},
    {"FolderDeleted", [](const fs::path& f) { fs::remove_all(f.parent_path()); }},
};

void PrintTo(const VanishCase& c, std::ostream* out) {
    *out << c.name;
}

class VanishedStore : public ::testing::TestWithParam<VanishCase> {
protected:
    TempFolder folder;
    // The extra "data" level lets the FolderDeleted case remove the store's whole folder while the
    // temporary folder above it remains. Nothing in the fixture creates it, so the store has to,
    // both at first and after the deletion.
    fs::path file = folder / "data" / "settings.db";
};

TEST_P(VanishedStore, IsMadeAgainWithEveryValueAtTheNextWrite) {
    auto store = Store::Open(file);
    ASSERT_TRUE(store->SetInt("ExpLevel", 4));
    ASSERT_TRUE(store->SetFloat("LookSense", 2.5f));
    ASSERT_TRUE(store->SetString("Nick", "Ann"));
    GetParam().remove(file);
    // Without this check a deletion that did nothing would let the rest pass without testing
    // anything.
    ASSERT_FALSE(fs::exists(file));

    Log::Capture capture;
    EXPECT_EQ(store->GetInt("ExpLevel", 0), 4) << "reads go on from what the game holds";
    // Writes a key not used before, so the older three values can only be in the new file if the
    // store put them back itself, not because they were set again.
    EXPECT_TRUE(store->SetInt("Experience", 300));
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::is_regular_file(file));
    // Counts lines of every level, so the one warning checked below is all that may be logged.
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, file.string()));
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, "disappeared"));
    EXPECT_TRUE(store->SavingProblem().empty());

    // Later writes go to the new file without another word.
    EXPECT_TRUE(store->SetInt("ExpLevel", 5));
    EXPECT_EQ(capture.Lines().size(), 1u);
    // Closes the first store, so that the values read below come from the file and not from its
    // memory.
    store.reset();

    auto reopened = Store::Open(file);
    EXPECT_EQ(reopened->Outcome(), OpenOutcome::Opened);
    // The 5 was written after the file was made again, 2.5 and "Ann" before it vanished, and 300
    // by the write that brought it back; together they cover each stage.
    EXPECT_EQ(reopened->GetInt("ExpLevel", 0), 5);
    EXPECT_EQ(reopened->GetFloat("LookSense", 1), 2.5f);
    EXPECT_EQ(reopened->GetString("Nick", ""), "Ann");
    EXPECT_EQ(reopened->GetInt("Experience", 0), 300);
    EXPECT_TRUE(reopened->CheckIntegrity());
}

INSTANTIATE_TEST_SUITE_P(Cases, VanishedStore, ::testing::ValuesIn(VanishCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Another file put in its place (a restored copy) belongs to whoever put it there.
TEST(ReplacedStore, IsLeftAloneAndTheRunSaysProgressIsNotSaved) {
    TempFolder folder;
    const fs::path file = folder / "settings.db";
    const fs::path other = folder / "restored.db";
    auto store = Store::Open(file);
    ASSERT_TRUE(store->SetInt("ExpLevel", 4));
    // The temporary store is destroyed at the end of this statement, before its file is renamed.
    Store::Open(other)->SetInt("ExpLevel", 1);
    // The rename puts a different file at the same path while `store` is still open, so a check
    // that merely asks whether the path exists would notice nothing.
    fs::rename(other, file);
    const std::string restored = ReadFile(file);

    Log::Capture capture;
    EXPECT_TRUE(store->SetInt("ExpLevel", 5));
    EXPECT_EQ(store->GetInt("ExpLevel", 0), 5);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "replaced"));
    EXPECT_NE(store->SavingProblem().find("will not be saved"), std::string::npos);
    store.reset();

    // Compared after the reset, so closing the old store must not touch the new file either.
    EXPECT_EQ(ReadFile(file), restored);
    // The 1 belongs to the restored file; a 4 or 5 would mean the running store had written over
    // it.
    EXPECT_EQ(Store::Open(file)->GetInt("ExpLevel", 0), 1);
}

}  // namespace
}  // namespace Engine::Settings
