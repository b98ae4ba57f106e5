#pragma once
// Clips, controllers and override sets as JSON data files. A broken file is refused whole, with one error
// line "<file>: <place>: <reason>"; nothing of it is kept.
//
// clang-format off
// Clip:
//   { "name": "Reload", "length": 2.0, "loop": false,
//     "bones": [ { "bone": "arm_l",
//                  "position": { "interpolation": "linear", "keys": [[0, 0, 0, 0], [0.5, 0, 0.1, 0]] },
//                  "rotation": { "keys": [[0, 0, 90, 0]] },        // [t, x, y, z] Euler degrees, or [t, x, y, z, w]
//                  "scale": { "interpolation": "step", "keys": [[0, 1, 1, 1]] } } ],
//     "floats": [ { "path": "Weapon/Slide", "interpolation": "cubic", "keys": [[0, 0], [0.1, -0.02]] } ],
//     "flags": [ { "path": "Magazine", "keys": [[0, true], [0.8, false]] } ],
//     "events": [ { "time": 1.2, "name": "FillAmmunition", "int": 30 } ] }
//   interpolation: step | linear | cubic (default linear; rotations take step or linear; flags always step).
//   Key times ascend within [0, length]; events lie within [0, length].
//
// Controller:
//   { "name": "Arms",
//     "parameters": [ { "name": "Aiming", "type": "float", "default": 0 }, { "name": "Fire", "type": "trigger" } ],
//     "layers": [ { "name": "Base", "weight": 1, "blending": "override", "mask": ["arm_l"], "default": "Idle",
//       "states": [
//         { "name": "Idle", "clip": "Idle", "speed": 1, "speedParameter": "Play Rate", "loop": true,
//           "transitions": [ { "to": "Walk",
//                              "conditions": [ { "parameter": "Movement", "mode": "greater", "value": 0.1 } ],
//                              "exitTime": 0.9, "duration": 0.25, "offset": 0 } ] },
//         { "name": "Walk", "tree": { "type": "freeformDirectional2d", "parameter": "Horizontal",
//                                     "parameterY": "Vertical",
//                                     "children": [ { "clip": "Walk F", "position": [0, 1] } ] } } ],
//       "anyState": [ { "to": "Idle", "conditions": [...], "canTransitionToSelf": false } ] } ] }
//   type: float | int | bool | trigger. blending: override | additive.
//   mode: greater | less | equals | notEquals | true | false | trigger.
//   tree type: 1d (children with "threshold") | simpleDirectional2d | freeformDirectional2d (children with
//   "position"); a child has "clip" or a nested "tree", and "timeScale".
//
// Override set: { "name": "Pistol", "overrides": { "Fire": "Pistol Fire", "Reload": "Pistol Reload" } }
//
// Clip events written beside a model whose clips come from elsewhere (its own glTF animations):
//   { "clips": [ { "clip": "Pistol Reload", "events": [ { "time": 1.1, "name": "FillAmmunition", "int": 0 } ] } ] }
// clang-format on
#include "engine/animation/Clip.h"
#include "engine/animation/Controller.h"

#include <optional>
#include <string>
#include <string_view>

namespace Engine::Animation {

/// Events for clips named by their clip's name, in file order.
struct ClipEventList {
    std::string clip;
    std::vector<ClipEvent> events;
};
struct ClipEventSet {
    std::vector<ClipEventList> clips;
};

/// Readers of file text; `file` names it in errors. On failure the error line is logged and, when `error` is
/// given, stored there too.
std::optional<Clip> ReadClipText(std::string_view text, std::string_view file, std::string* error = nullptr);
std::optional<Controller> ReadControllerText(std::string_view text, std::string_view file,
                                             std::string* error = nullptr);
std::optional<OverrideSet> ReadOverrideSetText(std::string_view text, std::string_view file,
                                               std::string* error = nullptr);

std::optional<ClipEventSet> ReadClipEventsText(std::string_view text, std::string_view file,
                                               std::string* error = nullptr);

/// Adds the set's events to the clips of those names. A set naming a clip that `clips` lacks, or an event
/// past its clip's end, is refused whole (one error line, "<file>: clips[i]...: <reason>"; false) and
/// nothing is added.
bool ApplyClipEvents(const ClipEventSet& set, std::string_view file, std::vector<Clip>& clips,
                     std::string* error = nullptr);

/// The same for files in the assets folder.
std::optional<Clip> LoadClip(std::string_view assetPath, std::string* error = nullptr);
std::optional<Controller> LoadController(std::string_view assetPath, std::string* error = nullptr);
std::optional<OverrideSet> LoadOverrideSet(std::string_view assetPath, std::string* error = nullptr);
std::optional<ClipEventSet> LoadClipEvents(std::string_view assetPath, std::string* error = nullptr);

}  // namespace Engine::Animation
