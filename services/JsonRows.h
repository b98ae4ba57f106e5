#pragma once
// Reads a JSON object whose array member holds rows (the localization table, a spreadsheet answer) so that a
// byte that is not UTF-8 costs only the row it is in: the JSON reader alone refuses the whole text for it.
#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

/// Parses `text`; `badRowLines[i]` is then the line (from 1) of the first byte that is not UTF-8 in row i of
/// the top-level array `rowsKey`, or 0 for a good row (one entry per row). Returns a discarded value when
/// the text is no JSON even so, and sets `firstBadLine` to the first such line anywhere (0 for none).
nlohmann::json ReadJsonRows(std::string_view text, std::string_view rowsKey, std::vector<int>& badRowLines,
                            int& firstBadLine);
