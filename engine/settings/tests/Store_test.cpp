/*
 * Checks what a store promises its callers: values come back exactly, under exact keys and with
 * their type, both from the open store and after the file is closed and opened again. Most tests
 * write through the fixture's store, read back, call Reopen and read once more, so a value that
 * lived only in the open object would be noticed. Defaults passed to the getters are chosen to
 * differ from the stored value wherever a fallback could pass for a hit. The last test covers the
 * store that has no file, where writes work but Save reports false.
 */
#include "engine/settings/Store.h"

#include "engine/core/Log.h"
#include "engine/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine::Settings {
namespace {

using Engine::Testing::TempFolder;

// Gives each test a fresh file in its own folder. The folder is declared before the store because
// members are destroyed in reverse order, so the store is closed before its folder goes.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { store = Store::Open(File()); }
    std::filesystem::path File() const { return folder / "settings.db"; }
    void Reopen() {
        // The old store must be closed first. A plain assignment would open the new one while the
        // old still had the file open, and the reads would not prove that a closed file keeps the
        // data.
        store.reset();
        store = Store::Open(File());
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(store->Outcome(), OpenOutcome::Opened);
    }

    TempFolder folder;
    std::unique_ptr<Store> store;
};

TEST_F(StoreTest, NewFileIsCreatedThenReopened) {
    EXPECT_EQ(store->Outcome(), OpenOutcome::Created);
    EXPECT_EQ(store->File(), File());
    EXPECT_FALSE(store->IsInMemory());
    EXPECT_TRUE(std::filesystem::is_regular_file(File()));
    Reopen();
    EXPECT_TRUE(store->CheckIntegrity());
}

TEST_F(StoreTest, MissingFoldersAreCreated) {
    // Neither a nor a/b exists, so more than one level has to be created.
    auto deep = Store::Open(folder / "a" / "b" / "settings.db");
    EXPECT_EQ(deep->Outcome(), OpenOutcome::Created);
    EXPECT_TRUE(deep->SetInt("x", 1));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "a" / "b" / "settings.db"));
}

TEST_F(StoreTest, IntsRoundTripAndPersist) {
    const std::pair<const char*, int> cases[] = {
        {"zero", 0},
        {"one", 1},
        {"minus", -1},
        {"max", std::numeric_limits<int>::max()},
        {"min", std::numeric_limits<int>::min()},
        {"some", 123456789},
    };
    for (auto [key, value] : cases)
        EXPECT_TRUE(store->SetInt(key, value)) << key;
    // Pass 0 reads from the store that did the writing, pass 1 from the reopened file. The default
    // 42 is not among the cases, so a missing key cannot pass for a stored one.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto [key, value] : cases)
            EXPECT_EQ(store->GetInt(key, 42), value) << key << " pass " << pass;
        Reopen();
    }
}

TEST_F(StoreTest, FloatsRoundTripBitExactAndPersist) {
    const std::pair<const char*, float> cases[] = {
        {"zero", 0.0f},
        {"negativeZero", -0.0f},
        {"tenth", 0.1f},
        {"sense", 1.7f},
        {"max", std::numeric_limits<float>::max()},
        {"lowest", std::numeric_limits<float>::lowest()},
        {"denormal", std::numeric_limits<float>::denorm_min()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minusInfinity", -std::numeric_limits<float>::infinity()},
    };
    for (auto [key, value] : cases)
        EXPECT_TRUE(store->SetFloat(key, value)) << key;
    for (int pass = 0; pass < 2; ++pass) {
        for (auto [key, value] : cases) {
            float read = store->GetFloat(key, 42.0f);
            // The bits are compared because == treats 0.0 and -0.0 as equal. Their patterns are
            // 0x00000000 and 0x80000000, so a lost sign would otherwise go unnoticed.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(read), std::bit_cast<std::uint32_t>(value))
                << key << " read " << read << " pass " << pass;
        }
        Reopen();
    }
}

TEST_F(StoreTest, StringsRoundTripAndPersist) {
    // The embedded NUL case passes its length of 4 explicitly; code that stopped at the first NUL
    // would return just "a". The long value is larger than any SQLite page, so it has to be spread
    // over several.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"plain", "English"},
        {"unicode",
         "Spr\xc3\xa4"
         "che \xe2\x9c\x93 \xd7\xa2\xd7\x91\xd7\xa8\xd7\x99\xd7\xaa"},
        {"embeddedNul", std::string("a\0b\0", 4)},
        {"quotes", "it's \"quoted\"; DROP TABLE settings; --"},
        {"long", std::string(200000, 'x')},
    };
    for (const auto& [key, value] : cases)
        EXPECT_TRUE(store->SetString(key, value)) << key;
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [key, value] : cases)
            EXPECT_EQ(store->GetString(key, "fallback"), value) << key;
        Reopen();
    }
}

TEST_F(StoreTest, AbsentKeysReadAsTheCallersDefault) {
    EXPECT_FALSE(store->HasKey("Money"));
    EXPECT_EQ(store->GetInt("Money", 0), 0);
    EXPECT_EQ(store->GetInt("LastCompleteStoryLevel", -1), -1);
    EXPECT_EQ(store->GetFloat("LookSense", 1.0f), 1.0f);
    EXPECT_EQ(store->GetString("Name", "Player"), "Player");
    // A default-constructed string_view has a null data pointer, and as a default it must still
    // give an empty string.
    EXPECT_EQ(store->GetString("Name", std::string_view()), "");
    EXPECT_FALSE(store->GetFlag("IsSpawnMenuTutorialDone"));
    EXPECT_TRUE(store->GetFlag("IsSpawnMenuTutorialDone", true));
    // Reading must not create the key.
    EXPECT_FALSE(store->HasKey("Money"));
}

TEST_F(StoreTest, KeysAreCaseSensitive) {
    ASSERT_TRUE(store->SetInt("Money", 1));
    ASSERT_TRUE(store->SetInt("money", 2));
    ASSERT_TRUE(store->SetInt("MONEY", 3));
    EXPECT_EQ(store->GetInt("Money", 0), 1);
    EXPECT_EQ(store->GetInt("money", 0), 2);
    EXPECT_EQ(store->GetInt("MONEY", 0), 3);
    // A spelling that was never written must not match any of the three that were.
    EXPECT_FALSE(store->HasKey("mONEY"));
    Reopen();
    EXPECT_EQ(store->GetInt("money", 0), 2);
}

TEST_F(StoreTest, ReadingAsAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(store->SetInt("k", 5));
    // There is no conversion between types: the stored integer 5 read as a float gives the default
    // 2.5, not 5.0.
    EXPECT_EQ(store->GetFloat("k", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_EQ(store->GetInt("k", 0), 5);

    ASSERT_TRUE(store->SetFloat("f", 5.0f));
    EXPECT_EQ(store->GetInt("f", 7), 7);
    EXPECT_EQ(store->GetString("f", "d"), "d");

    // Text that looks like a number is still text and is not parsed.
    ASSERT_TRUE(store->SetString("s", "5"));
    EXPECT_EQ(store->GetInt("s", 7), 7);
    EXPECT_EQ(store->GetFloat("s", 2.5f), 2.5f);

    // Writing another type replaces the value and its type.
    ASSERT_TRUE(store->SetString("k", "text now"));
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(store->GetString("k", "d"), "text now");
    Reopen();
    EXPECT_EQ(store->GetInt("k", 7), 7);
    EXPECT_EQ(store->GetString("k", "d"), "text now");
    EXPECT_EQ(store->GetFloat("f", 0.0f), 5.0f);
}

TEST_F(StoreTest, FlagsAreTrueOnlyForExactlyOne) {
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, expected] : cases) {
        ASSERT_TRUE(store->SetInt("IsBought_wand", stored));
        // The default is the opposite of the expected answer, so a fallback would fail the check.
        // A stored 2 read with default true must give false: an integer other than 1 is a real
        // "no", not a missing flag.
        EXPECT_EQ(store->GetFlag("IsBought_wand", !expected), expected) << stored;
    }
    ASSERT_TRUE(store->SetFlag("IsRemoveAllWandMeButtonUsed", true));
    EXPECT_EQ(store->GetInt("IsRemoveAllWandMeButtonUsed", 0), 1);
    ASSERT_TRUE(store->SetFlag("IsRemoveAllWandMeButtonUsed", false));
    EXPECT_EQ(store->GetInt("IsRemoveAllWandMeButtonUsed", 9), 0);
    // A flag stored as a float is not an integer flag.
    ASSERT_TRUE(store->SetFloat("f", 1.0f));
    // Both defaults are tried, because the caller's default has to come back whichever it is.
    EXPECT_TRUE(store->GetFlag("f", true));
    EXPECT_FALSE(store->GetFlag("f", false));
}

TEST_F(StoreTest, KeysAreDataNotSql) {
    // The keys include SQL fragments, LIKE wildcards, a parameter name, the empty string and a
    // very long name. "a\0b" and "a" differ only after the NUL byte.
    const std::string keys[] = {
        "'; DROP TABLE settings; --",         "a\"b", "%", "_", "?1", "", " ", std::string("a\0b", 3), "a",
        "IsBought_" + std::string(5000, 'z'),
    };
    // Each key gets its own number, from 1 to 10, so keys that run together are caught. "a\0b"
    // holds 8 and "a" holds 9; if keys were cut at the NUL, the second write would replace the
    // first and both would read 9.
    int value = 0;
    for (const auto& key : keys)
        EXPECT_TRUE(store->SetInt(key, ++value)) << key;
    Reopen();
    value = 0;
    for (const auto& key : keys)
        EXPECT_EQ(store->GetInt(key, -1), ++value) << key;
    // "b" appears only inside other keys, so finding it would mean that a key had been split.
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_TRUE(store->CheckIntegrity());
}

TEST_F(StoreTest, LastWriteWins) {
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(store->SetInt("Experience", i * 10));
    // The last loop value is 49, so 49 * 10 = 490 remains.
    EXPECT_EQ(store->GetInt("Experience", 0), 490);
    Reopen();
    EXPECT_EQ(store->GetInt("Experience", 0), 490);
}

TEST_F(StoreTest, NaNIsRefusedAndTheOldValueKept) {
    ASSERT_TRUE(store->SetFloat("LookSense", 1.5f));
    // Shows that no failure is pending yet, so the false from Save further down can come only from
    // the refused NaN.
    EXPECT_TRUE(store->Save());
    Log::Capture capture;
    // SQLite stores a bound NaN as NULL, which would lose the number, so the write is refused
    // before it can replace the 1.5.
    EXPECT_FALSE(store->SetFloat("LookSense", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "LookSense"));
    EXPECT_EQ(store->GetFloat("LookSense", 0.0f), 1.5f);
    // Save reports the failed write once, then is clean again.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->Save());
}

TEST_F(StoreTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(store->SetInt("a", 1));
    ASSERT_TRUE(store->SetFloat("b", 2.0f));
    ASSERT_TRUE(store->SetString("c", "3"));
    EXPECT_TRUE(store->DeleteKey("a"));
    // Deleting a key that does not exist counts as success, since the key is absent afterwards
    // either way.
    EXPECT_TRUE(store->DeleteKey("never there"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    Reopen();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("c", ""), "3");
    EXPECT_TRUE(store->DeleteAll());
    // Reopening shows that the deletion reached the file and was not just forgotten by the open
    // store.
    Reopen();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
}

TEST_F(StoreTest, SaveIsTrueAfterDurableWrites) {
    // With nothing written yet there is nothing that could have failed, so Save succeeds.
    EXPECT_TRUE(store->Save());
    ASSERT_TRUE(store->SetInt("MaxScore", 10));
    EXPECT_TRUE(store->Save());
}

TEST(MemoryStore, WorksButNeverClaimsToBeSaved) {
    auto store = Store::OpenInMemory();
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_EQ(store->Outcome(), OpenOutcome::InMemory);
    EXPECT_TRUE(store->SetInt("Money", 5));
    EXPECT_TRUE(store->SetString("Money2", "x"));
    EXPECT_EQ(store->GetInt("Money", 0), 5);
    EXPECT_EQ(store->GetString("Money2", ""), "x");
    // The type rules are the same as for a store on disk: an integer read as a float gives the
    // default.
    EXPECT_EQ(store->GetFloat("Money", 1.0f), 1.0f);
    // False although both writes succeeded, because the values will not outlive the store.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->CheckIntegrity());
}

}  // namespace
}  // namespace Engine::Settings
