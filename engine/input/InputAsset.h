#pragma once
// Input assets: action maps, actions and bindings as JSON, plus named curves and numbers that go with
// them (look response, sensitivities). Layout:
//
//   {
//     "maps": [
//       { "name": "Player", "enabled": true,
//         "actions": [
//           { "name": "Fire", "type": "button", "interaction": "press", "pressPoint": 0.5,
//             "bindings": [ { "path": "<Mouse>/leftButton" }, { "path": "<Touch>/fire" } ] },
//           { "name": "Move", "type": "vector2",
//             "processors": [ { "type": "clamp", "min": -1, "max": 1 } ],
//             "bindings": [
//               { "composite": "vector2d", "up": "<Keyboard>/w", "down": "<Keyboard>/s",
//                 "left": ["<Keyboard>/a", "<Keyboard>/leftArrow"], "right": "<Keyboard>/d" },
//               { "path": "<Gamepad>/leftStick",
//                 "processors": [ { "type": "deadZone", "min": 0.2, "max": 0.95 } ] } ] } ] } ],
//     "curves": { "look": { "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1 } ] } },
//     "values": { "lookScale": 12 }
//   }
//
// type: button | axis | vector2 (default button). interaction: press | value (default by type).
// composite: vector2d (up, down, left, right; "normalize": true by default) | axis1d (negative, positive).
// processors: scale ("factor": n or [x, y]), invert ("x", "y": bools, both by default),
//             deadZone ("min", "max"), normalize, clamp ("min", "max").
//
// Broken entries do not stop the rest: each broken map header, action, binding, curve or value logs one
// error "<file>: <place>: <reason>" and is left out.
#include "engine/input/ActionDesc.h"
#include "engine/input/Curve.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Input {

struct InputAsset {
    std::string file;
    std::vector<ActionMapDesc> maps;
    std::map<std::string, Curve, std::less<>> curves;
    std::map<std::string, float, std::less<>> values;

    const Curve* FindCurve(std::string_view name) const;
    float Value(std::string_view name, float fallback) const;
};

/// Parses asset text; nothing (one error line) when it is not a JSON object with a "maps" array.
std::optional<InputAsset> ParseInputAsset(std::string_view text, std::string_view fileForErrors);
/// Reads and parses an asset from the assets folder.
std::optional<InputAsset> LoadInputAsset(std::string_view assetPath);

}  // namespace Engine::Input
