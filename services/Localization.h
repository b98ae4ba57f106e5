#pragma once
// Translatable texts looked up by key in one table of nine languages side by side, shipped as the built-in
// text resource "LocalizationData".
#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TextItem {
    TextItem() = default;
    TextItem(std::string name, std::string en, std::string ru, std::string french, std::string german,
             std::string spanish, std::string arab, std::string portuguese, std::string indonesia,
             std::string turkish)
        : Name(std::move(name)),
          EnText(std::move(en)),
          RuText(std::move(ru)),
          FrenchText(std::move(french)),
          GermanText(std::move(german)),
          SpanishText(std::move(spanish)),
          ArabText(std::move(arab)),
          PortugueseText(std::move(portuguese)),
          IndonesiaText(std::move(indonesia)),
          TurkishText(std::move(turkish)) {}

    std::string Name, EnText, RuText, FrenchText, GermanText, SpanishText, ArabText, PortugueseText,
        IndonesiaText, TurkishText;
};

struct LocalizationData {
    std::vector<TextItem> LocalizationItems;

    /// The first row whose Name equals `itemName` (ordinal), or null.
    const TextItem* GetLocalizationItem(std::string_view itemName) const;

    /// Reads the resource format: {"LocalizationItems": [{"Name": ..., "EnText": ..., ...}]}. False with
    /// `error` naming the place on a malformed text; `out` is left untouched then. A row holding a byte
    /// that is not UTF-8 is left out alone, and named in `droppedRows` ("line N: invalid UTF-8").
    static bool FromJson(const std::string& text, LocalizationData& out, std::string& error,
                         std::vector<std::string>* droppedRows = nullptr);
    /// Pretty-printed, in the same format.
    std::string ToJson() const;
};

class LocalizationManager {
public:
    static inline const std::string ResourcePath = "resources/LocalizationData.txt";
    /// The nine languages in column order.
    static const std::array<int, 9>& LanguageList();

    static std::string GetText(std::string_view itemName);
    /// The stored choice when the player made one, else the device's language.
    static int GetLanguage();
    /// Replaces the table in use (and, when a file is given, rewrites the resource file).
    static bool UpdateLocalizationData(LocalizationData data, const std::string& resourceFile = "");
    /// The table in use, loaded from the built-in resource on first use.
    static const LocalizationData& Data();
    /// Forgets the loaded table (tests that change the assets folder).
    static void ResetForTests();

private:
    static LocalizationData& Table();
};
