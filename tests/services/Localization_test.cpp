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
    void SetUp() override {
        WorldFixture::SetUp();
        LocalizationManager::ResetForTests();
        _assets.Write(LocalizationManager::ResourcePath, R"({"LocalizationItems": [
            {"Name": "play", "EnText": "Play", "RuText": "Играть", "FrenchText": "Jouer", "GermanText": "Spielen",
             "SpanishText": "Jugar", "ArabText": "العب", "PortugueseText": "Jogar", "IndonesiaText": "Main",
             "TurkishText": "Oyna"},
            {"Name": "play", "EnText": "Second row"},
            {"Name": "empty", "EnText": "Only English"}]})");
    }
    void TearDown() override {
        Lang::Override(-1);
        LocalizationManager::ResetForTests();
        WorldFixture::TearDown();
    }
};

TEST_F(LocalizationTest, TheLanguageComesFromTheStoredChoiceElseTheDevice) {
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
        Engine::Settings::SetInt("IsLanguageSelected", c.selected >= 0 ? 1 : 0);
        if (c.selected >= 0) Engine::Settings::SetInt("Language", c.selected);
        EXPECT_EQ(LocalizationManager::GetLanguage(), c.language);
        EXPECT_EQ(LocalizationManager::GetText("play"), c.play) << "the first of two rows with one key wins";
    }
}

TEST_F(LocalizationTest, AnEmptyCellStaysEmptyAndAMissingKeyLogsEveryTime) {
    Lang::Override(Lang::French);
    EXPECT_EQ(LocalizationManager::GetText("empty"), "")
        << "no fallback to English for a missing translation";
    Engine::Log::Capture log;
    LocalizationManager::GetText("nope");
    LocalizationManager::GetText("nope");
    EXPECT_EQ(log.Count(Engine::Log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains("Localization Item with name nope not found!"));
}

TEST_F(LocalizationTest, ResourceRoundTripsAndABrokenOneIsReportedWithItsPlace) {
    LocalizationData data;
    data.LocalizationItems.emplace_back("k", "a", "b", "c", "d", "e", "f", "g", "h", "i");
    LocalizationData back;
    std::string error;
    ASSERT_TRUE(LocalizationData::FromJson(data.ToJson(), back, error)) << error;
    ASSERT_EQ(back.LocalizationItems.size(), 1u);
    EXPECT_EQ(back.LocalizationItems[0].TurkishText, "i");

    EXPECT_FALSE(LocalizationData::FromJson(R"({"LocalizationItems": [{"Name": 5}]})", back, error));
    EXPECT_EQ(error, "LocalizationItems[0].Name: expected a text");
    EXPECT_EQ(back.LocalizationItems.size(), 1u) << "a failed read leaves the table as it was";

    const auto file = _data.Path() / "LocalizationData.txt";
    ASSERT_TRUE(LocalizationManager::UpdateLocalizationData(data, file.string()));
    EXPECT_EQ(LocalizationManager::GetText("k"), "a");
}
