#pragma once
// The project file, assets/project.json:
//
//   { "scenes": ["Menu", "Service", "Arena"],   the scenes that may be loaded; the first opens at start
//     "layers": { "3": "Interactable", ... } }  names of layers 1..31 (layer 0 is "Default")
//
// The game cannot start without it: a broken one is refused whole, with one error line.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Game {

struct ProjectFile {
    std::vector<std::string> scenes;  // never empty
    std::vector<std::pair<int, std::string>> layers;
};

/// Reads the project file's text; nothing with `error` set ("<file>: <place>: <reason>") when it is broken.
/// Changes nothing: the caller applies what it returns.
std::optional<ProjectFile> ReadProjectFile(std::string_view text, const std::string& file,
                                           std::string& error);

}  // namespace Game
