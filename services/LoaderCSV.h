#pragma once
// Development tool: refreshes the localization table from the team's online spreadsheet and rewrites the
// built-in resource file. Does nothing unless the game runs in development mode (GAME_DEVELOPMENT=1).
//
// Its settings come from the environment or from a local file that is never committed
// (`<data folder>/sheets.env`, lines KEY=VALUE): GAME_SHEETS_URL (the service's base address) and
// GAME_SHEETS_API_KEY. The key is sent in the request header and never logged.
#include "engine/core/Behaviour.h"
#include "services/Localization.h"

#include <optional>
#include <string>
#include <vector>

struct SheetJSONResponse {
    std::vector<std::vector<std::string>> values;
    /// Rows left out because they held a byte that is not UTF-8 ("line N: invalid UTF-8").
    std::vector<std::string> droppedRows;
    /// Null when the body is not an object with a "values" array of arrays of texts.
    static std::optional<SheetJSONResponse> Parse(const std::string& body);
};

class LoaderCSV : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(LoaderCSV, Engine::Behaviour)
public:
    static constexpr const char* ApiKeyHeader = "X-Goog-Api-Key";

    void OnCreate() override;
    Engine::Routine LoadSpreadsheet();
    /// One item per row, cells 0..9 as Name and the nine language columns; missing trailing cells are empty.
    static void ConvertToLocalizationData(const std::vector<std::vector<std::string>>& rows,
                                          LocalizationData& data);
    /// Where the refreshed table is written (the source of the built-in resource).
    static std::string ResourceFile();
    static bool IsDevelopment();

private:
    std::string _sheetId;
};
