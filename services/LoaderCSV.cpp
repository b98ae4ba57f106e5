/*
 * Downloads the translation sheet when the component is created in development mode.
 * LoadSpreadsheet gathers its settings, waits for the answer, has SheetJSONResponse::Parse turn
 * the body into rows of texts, maps those rows to table items and hands the table to
 * LocalizationManager, which puts it in use and writes the resource file. A missing setting, a
 * failed request or a body of the wrong shape ends the routine before that hand-over, so the
 * current table stays.
 */
#include "services/LoaderCSV.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/net/WebRequest.h"
#include "engine/settings/Settings.h"
#include "services/JsonRows.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

ENGINE_REGISTER(LoaderCSV) {
    t.Field("_sheetId", &LoaderCSV::_sheetId);
}

namespace {

// A setting from the environment, else from the untracked sheets.env beside the stored settings.
std::string DevSetting(const char* name) {
    // A variable that is set but empty counts as unset, so the file is still consulted.
    if (const char* v = std::getenv(name); v && *v) return v;
    const auto settings = Engine::Settings::CurrentFile();
    if (settings.empty()) return {};
    std::ifstream in(settings.parent_path() / "sheets.env");
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        // The key has to match whole: for GAME_SHEETS_URL (15 characters) a line starting
        // GAME_SHEETS_URL_OLD= has its '=' at 19 and is passed over. Only the first '=' splits the
        // line, so the value may contain more of them.
        if (eq != std::string::npos && line.compare(0, eq, name) == 0 && eq == std::string(name).size())
            return line.substr(eq + 1);
    }
    return {};
}

// The id becomes part of the request path, where a character such as '/' or '?' would change what
// is asked for.
bool IsSheetId(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
    return true;
}

}  // namespace

std::optional<SheetJSONResponse> SheetJSONResponse::Parse(const std::string& body) {
    std::vector<int> badRowLines;
    int firstBadLine = 0;
    const nlohmann::json doc = ReadJsonRows(body, "values", badRowLines, firstBadLine);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_array())
        return std::nullopt;
    SheetJSONResponse r;
    const auto& rows = doc["values"];
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row with a byte that is not UTF-8 is left out alone and named.
        if (i < badRowLines.size() && badRowLines[i] > 0) {
            r.droppedRows.push_back("line " + std::to_string(badRowLines[i]) + ": invalid UTF-8");
            continue;
        }
        if (!rows[i].is_array()) return std::nullopt;
        std::vector<std::string> cells;
        for (const auto& cell : rows[i]) {
            if (!cell.is_string()) return std::nullopt;
            cells.push_back(cell.get<std::string>());
        }
        r.values.push_back(std::move(cells));
    }
    return r;
}

bool LoaderCSV::IsDevelopment() {
    const char* v = std::getenv("GAME_DEVELOPMENT");
    return v && std::string(v) == "1";
}

std::string LoaderCSV::ResourceFile() {
    return (Engine::Assets::Root() / LocalizationManager::ResourcePath).string();
}

void LoaderCSV::OnCreate() {
    if (IsDevelopment()) StartRoutine(LoadSpreadsheet());
}

void LoaderCSV::ConvertToLocalizationData(const std::vector<std::vector<std::string>>& rows,
                                          LocalizationData& data) {
    for (const auto& row : rows) {
        // Pads short rows: {"Play", "Go"} fills Name and EnText and leaves the other eight texts
        // empty. Cells past the tenth are ignored.
        auto cell = [&](size_t i) { return i < row.size() ? row[i] : std::string(); };
        data.LocalizationItems.emplace_back(cell(0), cell(1), cell(2), cell(3), cell(4), cell(5), cell(6),
                                            cell(7), cell(8), cell(9));
    }
}

Engine::Routine LoaderCSV::LoadSpreadsheet() {
    const std::string base = DevSetting("GAME_SHEETS_URL");
    const std::string key = DevSetting("GAME_SHEETS_API_KEY");
    if (base.empty() || key.empty()) {
        Engine::Log::Error(
            "LoaderCSV: set GAME_SHEETS_URL and GAME_SHEETS_API_KEY (environment or sheets.env)");
        co_return;
    }
    if (!IsSheetId(_sheetId)) {
        Engine::Log::Error("LoaderCSV: the sheet id \"{}\" is not a spreadsheet id", _sheetId);
        co_return;
    }
    // Starting at A2 skips the sheet's first row, and A to J are the ten columns
    // ConvertToLocalizationData expects.
    auto request =
        Engine::Net::Get(base + "/v4/spreadsheets/" + _sheetId + "/values/A2:J", {{ApiKeyHeader, key}});
    co_await request;
    if (!request->Succeeded()) {
        Engine::Log::Info("network error");
        co_return;
    }
    const auto response = SheetJSONResponse::Parse(request->Body());
    if (!response) {
        Engine::Log::Error("Response is broken.");
        co_return;
    }
    for (const std::string& row : response->droppedRows)
        Engine::Log::Error("LoaderCSV: spreadsheet answer: {}", row);
    LocalizationData data;
    ConvertToLocalizationData(response->values, data);
    if (LocalizationManager::UpdateLocalizationData(std::move(data), ResourceFile()))
        Engine::Log::Info("Localization data downloaded and set.");
}
