/*
 * Tests that folders are distinct, that writing creates parents and replaces old contents, and
 * that destruction removes even locked folders.
 */
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <set>

using Engine::Testing::ReadFile;
using Engine::Testing::TempFolder;
namespace fs = std::filesystem;

TEST(TempFolderTest, EveryInstanceHasAnEmptyFolderOfItsOwn) {
    // Two folders share the default label, so the label alone cannot make the names differ.
    TempFolder a, b, c("same");
    const std::set<fs::path> paths{a.Path(), b.Path(), c.Path()};
    EXPECT_EQ(paths.size(), 3u);
    for (const fs::path& p : paths) {
        EXPECT_TRUE(fs::is_directory(p)) << p;
        EXPECT_TRUE(fs::is_empty(p)) << p;
    }
    EXPECT_EQ(c.Path().filename().string().rfind("same-", 0), 0u) << "the label starts the name";
}

TEST(TempFolderTest, WriteMakesTheFoldersAndReplacesWhatWasThere) {
    TempFolder folder;
    const fs::path file = folder.Write("a/b/c.json", "first, longer text");
    EXPECT_EQ(file, folder / "a/b/c.json");
    // The explicit length of 7 keeps the zero byte and what follows it. Being shorter than the
    // first text, it would also reveal leftover bytes.
    folder.Write("a/b/c.json", std::string("se\0cond", 7));
    EXPECT_EQ(folder.Read("a/b/c.json"), std::string("se\0cond", 7));
    EXPECT_EQ(ReadFile(file), folder.Read("a/b/c.json"));
    EXPECT_EQ(folder.Read("missing.json"), "");
}

TEST(TempFolderTest, EverythingGoesWithItEvenWhatTheTestLockedAway) {
    fs::path path;
    {
        TempFolder folder;
        path = folder.Path();
        folder.Write("locked/inner/file.txt", "x");
        // The inner folder is locked first, since it cannot be reached once the outer one is
        // closed.
        fs::permissions(path / "locked/inner", fs::perms::none);
        fs::permissions(path / "locked", fs::perms::none);
    }
    EXPECT_FALSE(fs::exists(path));
}
