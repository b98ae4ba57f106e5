// The localization table: language choice, column pick, first row wins, missing keys, the resource format.
#include "services/Localization.h"
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/SystemLanguage.h"
#include "engine/settings/Settings.h"

using namespace GameTest;
namespace Lang = Engine::SystemLanguage;

class LocalizationTest : public WorldFixture {
protected:
    // The base set-up comes first because the asset folder belongs to it. The manager reads its
    // table on the first lookup after a reset, so resetting before the file is written is enough,
    // and a test may still overwrite the file before its first lookup.
    void SetUp() override {
        WorldFixture::SetUp();
        LocalizationManager::ResetForTests();
        // "play" appears twice to show which row wins, and "empty" has only an English cell to
        // show what a missing translation gives.
        _assets.Write(LocalizationManager::ResourcePath, R"({"LocalizationItems": [
            {"Name": "play", "EnText": "Play", "RuText": "Играть", "FrenchText": "Jouer", "GermanText": "Spielen",
             "SpanishText": "Jugar", "ArabText": "العب", "PortugueseText": "Jogar", "IndonesiaText": "Main",
             "TurkishText": "Oyna"},
            {"Name": "play", "EnText": "Second row"},
            {"Name": "empty", "EnText": "Only English"}]})");
    }
    // The language override and the loaded table are static state that outlives the fixture, so
    // both are put back here; otherwise the next test would start with this one's language and
    // rows.
    void TearDown() override {
        Lang::Override(-1);
        LocalizationManager::ResetForTests();
        WorldFixture::TearDown();
    }
};

TEST_F(LocalizationTest, TheLanguageComesFromTheStoredChoiceElseTheDevice) {
    // One step of the loop: the device language, the stored choice, and the language and text that
    // must come out of them. In the last row the device is Russian and the choice German, so
    // "play" must read "Spielen".
    struct Case {
        int device;
        int selected;  // -1: no stored choice
        int language;
        const char* play;
    };
    const Case cases[] = {
        {Lang::Italian, -1, Lang::Italian, "Play"},  // not one of the nine: the English column
        {Lang::English, Lang::Russian, Lang::Russian, "Играть"},
        {Lang::Turkish, -1, Lang::Turkish, "Oyna"},
        {Lang::Arabic, -1, Lang::Arabic, "العب"},
        {Lang::Russian, Lang::German, Lang::German, "Spielen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play);
        Lang::Override(c.device);
        // Settings carry over from one pass to the next, so the flag is written every time. The
        // second case stores Russian and the third only clears the flag: "Language" still holds
        // Russian there, yet the Turkish device must win, which shows that the flag decides and
        // not the leftover value.
        Engine::Settings::SetInt("IsLanguageSelected", c.selected >= 0 ? 1 : 0);
        if (c.selected >= 0) Engine::Settings::SetInt("Language", c.selected);
        // The manager is not reset between cases, so both calls have to follow the changed
        // settings and device on an already loaded table.
        EXPECT_EQ(LocalizationManager::GetLanguage(), c.language);
        EXPECT_EQ(LocalizationManager::GetText("play"), c.play) << "the first of two rows with one key wins";
    }
}

TEST_F(LocalizationTest, AnEmptyCellStaysEmptyAndAMissingKeyLogsEveryTime) {
    Lang::Override(Lang::French);
    EXPECT_EQ(LocalizationManager::GetText("empty"), "")
        << "no fallback to English for a missing translation";
    Engine::Log::Capture log;
    // The same key is asked for twice on purpose: two errors prove that a miss is not remembered
    // and silenced.
    LocalizationManager::GetText("nope");
    LocalizationManager::GetText("nope");
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains("Localization Item with name nope not found!"));
}

TEST_F(LocalizationTest, ResourceRoundTripsAndABrokenOneIsReportedWithItsPlace) {
    LocalizationData data;
    // The key comes first, then the nine language columns in order. "i" is the last argument, so
    // finding it in TurkishText after the round trip would expose a dropped or shifted column.
    data.LocalizationItems.emplace_back("k", "a", "b", "c", "d", "e", "f", "g", "h", "i");
    LocalizationData back;
    std::string error;
    ASSERT_TRUE(LocalizationData::FromJson(data.ToJson(), back, error)) << error;
    ASSERT_EQ(back.LocalizationItems.size(), 1u);
    EXPECT_EQ(back.LocalizationItems[0].TurkishText, "i");

    // The number 5 stands where a text is expected. `back` still holds the row from the round
    // trip, which lets the size check show that a failed read does not clear its output.
    EXPECT_FALSE(LocalizationData::FromJson(R"({"LocalizationItems": [{"Name": 5}]})", back, error));
    EXPECT_EQ(error, "LocalizationItems[0].Name: expected a text");
    EXPECT_EQ(back.LocalizationItems.size(), 1u) << "a failed read leaves the table as it was";

    const auto file = _data.Path() / "LocalizationData.txt";
    // The rows go to a file in the data folder while the resource still has no "k", so finding the
    // key shows that the table in memory was replaced as well, with no reset needed.
    ASSERT_TRUE(LocalizationManager::UpdateLocalizationData(data, file.string()));
    EXPECT_EQ(LocalizationManager::GetText("k"), "a");
}

TEST_F(LocalizationTest, ATableBuiltInCodeWithABadByteIsWrittenWithTheByteReplaced) {
    LocalizationData data;
    // In UTF-8, E9 announces a sequence of three bytes, but the text ends right after it. Writing
    // must neither throw nor lose the row: "caf" stays and the stray byte becomes EF BF BD, which
    // is U+FFFD.
    data.LocalizationItems.push_back(TextItem("broken", "caf\xE9", "", "", "", "", "", "", "", ""));
    std::string text;
    ASSERT_NO_THROW(text = data.ToJson());
    LocalizationData back;
    std::string error;
    ASSERT_TRUE(LocalizationData::FromJson(text, back, error)) << error;
    ASSERT_EQ(back.LocalizationItems.size(), 1u);
    EXPECT_EQ(back.LocalizationItems[0].EnText, "caf\xEF\xBF\xBD") << "the replacement character";
}

TEST_F(LocalizationTest, ARowWithBytesThatAreNotUtf8IsDroppedAndNamedByLineAndTheOthersStay) {
    // Each case spoils one cell in its own way, and `what` names it in the trace of a failure.
    struct Case {
        const char* what;
        std::string bad;  // put into the second row's Russian cell
    };
    // Traced by value: C0 AF would be "/" in two bytes where one is enough, ED A0 80 would be
    // U+D800, and F4 90 80 80 would be U+110000, one past the last code point. E2 82 lacks its
    // third byte, because the Cyrillic letter after it begins a new sequence instead of continuing
    // this one.
    const Case cases[] = {
        {"a byte that never starts a sequence", "\xff"},
        {"a lone continuation byte", "\x80"},
        {"an overlong slash", "\xc0\xaf"},
        {"a surrogate", "\xed\xa0\x80"},
        {"a sequence cut short", "\xe2\x82"},
        {"past U+10FFFF", "\xf4\x90\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _assets.Write(LocalizationManager::ResourcePath,
                      "{\"LocalizationItems\": [\n"
                      "  {\"Name\": \"play\", \"EnText\": \"Play\"},\n"
                      "  {\"Name\": \"quit\",\n"
                      "   \"RuText\": \"Вы" +
                          c.bad +
                          "йти\"},\n"
                          "  {\"Name\": \"back\", \"EnText\": \"Back\"}]}\n");
        // Needed after each write: without it the lookups would be answered from the table of the
        // previous case.
        LocalizationManager::ResetForTests();
        // A fresh capture for every pass keeps the count of one error per case.
        Engine::Log::Capture log;
        EXPECT_EQ(LocalizationManager::GetText("play"), "Play");
        EXPECT_EQ(LocalizationManager::GetText("back"), "Back");
        // Two of the three rows remain, so only "quit" was dropped.
        EXPECT_EQ(LocalizationManager::Data().LocalizationItems.size(), 2u);
        EXPECT_TRUE(
            log.Contains(Engine::Log::Level::Error, "resources/LocalizationData.txt: line 4: invalid UTF-8"))
            << "the line of the bad byte, not the row's first";
        EXPECT_EQ(log.Count(Engine::Log::Level::Error), 1u);
    }
}

TEST_F(LocalizationTest, EveryBadRowIsNamedEvenWhenAKeyHoldsTheBadByte) {
    _assets.Write(LocalizationManager::ResourcePath,
                  "{\"LocalizationItems\": [\n"
                  "  {\"Name\": \"a\", \"EnT\xfe"
                  "ext\": \"A\"},\n"
                  "  {\"Name\": \"b\", \"EnText\": \"B\"},\n"
                  "  {\"Name\": \"c\xff\xff\", \"EnText\": \"C\"},\n"
                  "  {\"Name\": \"d\", \"EnText\": \"D\xef\xb7\x90\"}]}\n");
    // No reset is needed here: nothing has been looked up since SetUp, so the first GetText reads
    // this file.
    Engine::Log::Capture log;
    EXPECT_EQ(LocalizationManager::GetText("b"), "B");
    EXPECT_EQ(LocalizationManager::GetText("d"), "D\xef\xb7\x90")
        << "a valid rare character is kept as it is";
    EXPECT_EQ(LocalizationManager::Data().LocalizationItems.size(), 2u);
    EXPECT_TRUE(log.Contains("resources/LocalizationData.txt: line 2: invalid UTF-8"));
    EXPECT_TRUE(log.Contains("resources/LocalizationData.txt: line 4: invalid UTF-8"));
    // Neither good row may be named, even though each follows a bad one.
    EXPECT_FALSE(log.Contains("line 3"));
    EXPECT_FALSE(log.Contains("line 5"));

    // Outside any text a bad byte breaks the JSON itself: the whole table is refused, naming its line.
    LocalizationData kept;
    std::string error;
    EXPECT_FALSE(LocalizationData::FromJson("{\"LocalizationItems\": [\n\xff]}", kept, error));
    EXPECT_EQ(error, "line 2: invalid UTF-8");
}

// The development refresh against a spreadsheet service on loopback.
#include "engine/net/WebRequest.h"
#include "services/LoaderCSV.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Runs the refresh against an HTTP server on its own thread in this process. A test sets `answer`
// and `status`, calls Load, and then reads what the handler noted in `seenKey` and `seenSheet`.
// The base class gives it the known table, which must survive a failed refresh.
class LoaderCSVTest : public LocalizationTest {
protected:
    void SetUp() override {
        LocalizationTest::SetUp();
        // Turns off the batching of small packets, which could otherwise delay the short answers.
        server.set_tcp_nodelay(true);
        // The path captures the sheet's id as the first group. The range A2:J starts at the second
        // row and is ten columns wide, one for the key and nine for the languages.
        server.Get(R"(/v4/spreadsheets/([\w-]+)/values/A2:J)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       seenKey = req.get_header_value(LoaderCSV::ApiKeyHeader);
                       seenSheet = req.matches[1];
                       res.set_content(answer, "application/json");
                       res.status = status;
                   });
        // Binding happens before the thread starts, so the port is known here. The system picks a
        // free one, so test runs side by side do not collide.
        const int port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // The address and the key reach the loader through the environment, so they must be set
        // before Load; the last argument, 1, overwrites values already there.
        setenv("GAME_SHEETS_URL", ("http://127.0.0.1:" + std::to_string(port)).c_str(), 1);
        setenv("GAME_SHEETS_API_KEY", "test-key-123", 1);
    }
    // The order matters. Requests still under way finish while the server can answer them, stop()
    // makes the listening loop return, and only then can join() come back. The thread must be
    // joined before its member is destroyed, or the program would terminate.
    void TearDown() override {
        Engine::Net::WaitForAll();
        server.stop();
        thread.join();
        unsetenv("GAME_SHEETS_URL");
        unsetenv("GAME_SHEETS_API_KEY");
        LocalizationTest::TearDown();
    }
    // Starts the loader's routine and runs frames until one of its three closing messages is
    // logged. The answer arrives from another thread in real time, so each frame is followed by a
    // sleep of 1 ms, and 2000 passes bound the wait. Running out of passes is not reported here;
    // the caller's checks on the log would fail. The log must be cleared before a second Load, or
    // an old message ends the loop at once.
    void Load() {
        Engine::Scene* s = LoadScene("Dev", R"({"objects": [{"name": "Loader",
            "behaviours": [{"type": "LoaderCSV", "_sheetId": "sheet-1"}]}]})");
        auto* loader = s->Find("Loader")->GetBehaviour<LoaderCSV>();
        loader->StartRoutine(loader->LoadSpreadsheet());
        for (int i = 0; i < 2000 && !log.Contains("network error") && !log.Contains("Response is broken.") &&
                        !log.Contains("downloaded and set");
             ++i) {
            _world->Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    httplib::Server server;
    std::thread thread;
    // The default answer has rows shorter than the ten columns: "greet" stops after Russian and
    // "bye" after English.
    std::string answer = R"({"range": "A2:J3", "values": [["greet", "Hello", "Привет"], ["bye", "Bye"]]})";
    int status = 200;
    std::string seenKey, seenSheet;
    // Being a member, it records from before SetUp, so the check that the key is not logged covers
    // the whole test.
    Engine::Log::Capture log;
};

TEST_F(LoaderCSVTest, RefreshSendsTheKeyInTheHeaderAndRewritesTheResourceWithoutLoggingIt) {
    Load();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Localization data downloaded and set."));
    EXPECT_EQ(seenKey, "test-key-123");
    EXPECT_EQ(seenSheet, "sheet-1");
    EXPECT_FALSE(log.Contains("test-key-123")) << "the key is never logged";
    // Russian is the column that "greet" has and "bye" lacks, so one language shows both a filled
    // cell and a missing one.
    Lang::Override(Lang::Russian);
    EXPECT_EQ(LocalizationManager::GetText("greet"), "Привет");
    EXPECT_EQ(LocalizationManager::GetText("bye"), "") << "missing trailing cells read as empty";
    // Reads the file back from disk: the lookups above could be answered from memory alone and
    // would not show that the resource was rewritten.
    std::ifstream in(_assets.Path() / LocalizationManager::ResourcePath);
    std::stringstream written;
    written << in.rdbuf();
    LocalizationData reread;
    std::string error;
    ASSERT_TRUE(LocalizationData::FromJson(written.str(), reread, error)) << error;
    EXPECT_EQ(reread.LocalizationItems.size(), 2u);
}

TEST_F(LoaderCSVTest, AFailedRequestOrABrokenAnswerKeepsTheTable) {
    // The body stays the good default answer, so the status alone must make the request fail.
    status = 500;
    Load();
    EXPECT_TRUE(log.Contains("network error"));
    EXPECT_EQ(LocalizationManager::GetText("play"), "Play");
    // Without this, Load would find the earlier "network error" and stop before the second answer
    // arrives.
    log.Clear();
    status = 200;
    // Valid JSON of the wrong shape: "values" is a text where rows are expected.
    answer = R"({"values": "nope"})";
    Load();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Response is broken."));
    EXPECT_EQ(LocalizationManager::GetText("play"), "Play");
}

TEST_F(LoaderCSVTest, ASpreadsheetRowThatIsNotUtf8IsDroppedAndNamedAndTheRestIsSet) {
    answer = "{\"values\": [\n  [\"greet\", \"Hello\"],\n  [\"bad\", \"B\xff\"],\n  [\"bye\", \"Bye\"]\n]}";
    Load();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Localization data downloaded and set."));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "spreadsheet answer: line 3: invalid UTF-8"));
    EXPECT_EQ(LocalizationManager::GetText("greet"), "Hello");
    EXPECT_EQ(LocalizationManager::GetText("bye"), "Bye");
    EXPECT_EQ(LocalizationManager::Data().LocalizationItems.size(), 2u);
}

#include "engine/ui/Text.h"
#include "services/TextLocalization.h"

TEST_F(LocalizationTest, TextLocalizationWritesThePlainTextUpperCasedAndLeavesTheRichOne) {
    Lang::Override(Lang::Turkish);
    Engine::Scene* s = LoadScene("UI", R"({"objects": [
        {"name": "Both", "behaviours": [{"type": "Engine::UI::Text", "richText": true, "text": "rich"},
                                        {"type": "Engine::UI::Text", "richText": false, "text": "plain"},
                                        {"type": "TextLocalization", "_itemName": "play", "_isUpperCase": true}]},
        {"name": "RichOnly", "behaviours": [{"type": "Engine::UI::Text", "richText": true},
                                            {"type": "TextLocalization", "_itemName": "play"}]}]})");
    // The texts come in the order of the scene's list, so index 0 is the rich one and index 1 the
    // plain one.
    auto both = s->Find("Both")->GetBehaviours<Engine::UI::Text>();
    EXPECT_EQ(both[0]->text, "rich") << "only the plain text is written";
    EXPECT_EQ(both[1]->text, "OYNA");
    // With no plain text on the object the rich one is written after all. "_isUpperCase" is left
    // out here, and the table's own casing stays.
    EXPECT_EQ(s->Find("RichOnly")->GetBehaviour<Engine::UI::Text>()->text, "Oyna");
}
