/*
 * Keeps one table of translated texts for the whole process and answers lookups in the player's
 * language. Table fills it through FromJson on first use, and GetText, Data and
 * UpdateLocalizationData all reach it that way. Reading and writing JSON both walk kColumns and
 * Column in step, so a new column needs the same position in both, and its own case in TextFor to
 * be shown.
 */
#include "services/Localization.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SystemLanguage.h"
#include "frame/PlayerData.h"
#include "services/JsonRows.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <optional>

namespace {

namespace Lang = Engine::SystemLanguage;

constexpr const char* kColumns[] = {"Name",          "EnText",      "RuText",   "FrenchText",
                                    "GermanText",    "SpanishText", "ArabText", "PortugueseText",
                                    "IndonesiaText", "TurkishText"};

// Gives the field that belongs to kColumns[i], so 2 is RuText. The index is not checked; callers
// loop below std::size(kColumns).
std::string* Column(TextItem& item, size_t i) {
    std::string* cols[] = {&item.Name,          &item.EnText,      &item.RuText,   &item.FrenchText,
                           &item.GermanText,    &item.SpanishText, &item.ArabText, &item.PortugueseText,
                           &item.IndonesiaText, &item.TurkishText};
    return cols[i];
}

// A language without a case here, such as a device language outside the table, gets English. An
// empty translation comes back empty and does not fall back to English.
const std::string& TextFor(const TextItem& item, int language) {
    switch (language) {
        case Lang::Russian:
            return item.RuText;
        case Lang::French:
            return item.FrenchText;
        case Lang::German:
            return item.GermanText;
        case Lang::Spanish:
            return item.SpanishText;
        case Lang::Arabic:
            return item.ArabText;
        case Lang::Portuguese:
            return item.PortugueseText;
        case Lang::Indonesian:
            return item.IndonesiaText;
        case Lang::Turkish:
            return item.TurkishText;
        default:
            return item.EnText;
    }
}

// No value means not loaded yet, which is different from a loaded table that has no rows.
std::optional<LocalizationData> gTable;

}  // namespace

// Scans from the front on each call. The pointer refers into LocalizationItems, so it must not be
// kept across a change to that vector or a replacement of the table.
const TextItem* LocalizationData::GetLocalizationItem(std::string_view itemName) const {
    for (const TextItem& item : LocalizationItems)
        if (item.Name == itemName) return &item;
    return nullptr;
}

bool LocalizationData::FromJson(const std::string& text, LocalizationData& out, std::string& error,
                                std::vector<std::string>* droppedRows) {
    std::vector<int> badRowLines;
    int firstBadLine = 0;
    const nlohmann::json doc = ReadJsonRows(text, "LocalizationItems", badRowLines, firstBadLine);
    // The comma expression stores the message in error and then returns false; the failures below
    // use the same form.
    if (doc.is_discarded())
        return error = firstBadLine > 0 ? "line " + std::to_string(firstBadLine) + ": invalid UTF-8"
                                        : "not valid JSON",
               false;
    if (!doc.is_object() || !doc.contains("LocalizationItems") || !doc["LocalizationItems"].is_array())
        return error = "expected an object with an array \"LocalizationItems\"", false;
    // Rows are collected aside and handed over at the end, which is what keeps out and droppedRows
    // unchanged when a late row fails.
    LocalizationData data;
    std::vector<std::string> dropped;
    const auto& rows = doc["LocalizationItems"];
    for (size_t r = 0; r < rows.size(); ++r) {
        // A row with a byte that is not UTF-8 is dropped alone; the rest of the table stays usable.
        if (r < badRowLines.size() && badRowLines[r] > 0) {
            dropped.push_back("line " + std::to_string(badRowLines[r]) + ": invalid UTF-8");
            continue;
        }
        // The index r counts dropped rows too, so messages give the position in the source array:
        // a number as RuText in the third row reads "LocalizationItems[2].RuText: expected a
        // text".
        if (!rows[r].is_object())
            return error = "LocalizationItems[" + std::to_string(r) + "]: expected an object", false;
        TextItem item;
        for (size_t c = 0; c < std::size(kColumns); ++c) {
            auto it = rows[r].find(kColumns[c]);
            if (it == rows[r].end()) continue;  // a missing column reads as empty
            if (!it->is_string())
                return error = "LocalizationItems[" + std::to_string(r) + "]." + kColumns[c] +
                               ": expected a text",
                       false;
            *Column(item, c) = it->get<std::string>();
        }
        data.LocalizationItems.push_back(std::move(item));
    }
    out = std::move(data);
    if (droppedRows) *droppedRows = std::move(dropped);
    return true;
}

std::string LocalizationData::ToJson() const {
    // The ordered type keeps keys in insertion order, so each row is written in kColumns order;
    // plain nlohmann::json would sort them by name.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const TextItem& item : LocalizationItems) {
        nlohmann::ordered_json row;
        // Column needs a writable item, and this method is const, hence the copy.
        TextItem copy = item;
        for (size_t c = 0; c < std::size(kColumns); ++c)
            row[kColumns[c]] = *Column(copy, c);
        rows.push_back(std::move(row));
    }
    nlohmann::ordered_json doc;
    doc["LocalizationItems"] = std::move(rows);
    // Replacing bad bytes rather than throwing: a table built in code may hold anything.
    return doc.dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Same order as kColumns without Name: entry 0 is English for column 1, entry 8 is Turkish for
// column 9.
const std::array<int, 9>& LocalizationManager::LanguageList() {
    static const std::array<int, 9> list = {Lang::English,    Lang::Russian,    Lang::French,
                                            Lang::German,     Lang::Spanish,    Lang::Arabic,
                                            Lang::Portuguese, Lang::Indonesian, Lang::Turkish};
    return list;
}

LocalizationData& LocalizationManager::Table() {
    if (!gTable) {
        // The table exists from here on even if reading fails, so a missing or malformed resource
        // leaves an empty table and is not tried again until ResetForTests.
        gTable.emplace();
        if (const auto text = Engine::Assets::ReadText(ResourcePath)) {
            std::string error;
            std::vector<std::string> dropped;
            if (!LocalizationData::FromJson(*text, *gTable, error, &dropped))
                Engine::Log::Error("Localization table not loaded: {}: {}", ResourcePath, error);
            for (const std::string& row : dropped)
                Engine::Log::Error("{}: {}", ResourcePath, row);
        }
    }
    return *gTable;
}

const LocalizationData& LocalizationManager::Data() {
    return Table();
}

void LocalizationManager::ResetForTests() {
    gTable.reset();
}

int LocalizationManager::GetLanguage() {
    return PlayerData::IsLanguageSelected() ? PlayerData::Language() : Lang::Current();
}

std::string LocalizationManager::GetText(std::string_view itemName) {
    const TextItem* item = Table().GetLocalizationItem(itemName);
    if (!item) {
        Engine::Log::Error("Localization Item with name {} not found!", itemName);
        return std::string(itemName);  // the key itself, so a missing text is visible and searchable
    }
    return TextFor(*item, GetLanguage());
}

bool LocalizationManager::UpdateLocalizationData(LocalizationData data, const std::string& resourceFile) {
    // The new texts are in use before the file is touched, so false means only that the file was
    // not written. On first use Table loads the old resource before it is replaced.
    Table() = std::move(data);
    if (resourceFile.empty()) return true;
    // Binary mode keeps line ends as '\n' on every platform, and the old content is cut off on
    // opening.
    std::ofstream out(resourceFile, std::ios::binary | std::ios::trunc);
    out << Table().ToJson() << '\n';
    if (!out) {
        Engine::Log::Error("Localization table not written to {}", resourceFile);
        return false;
    }
    return true;
}
