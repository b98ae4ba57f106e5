#pragma once
// The object format shared by scene files and templates:
//
//   { "id": "player", "name": "Player", "tag": "Player", "layer": "Default", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "behaviours": [ { "type": "ScoreCounter", "id": "score", "enabled": true, "_scoreGainPerKill": 10 } ],
//     "children": [ ... ] }
//
// A scene file is { "objects": [ ... ] }; a template file is { "root": { ... } }. Ids are local to the file
// and are what references and callback targets name. Objects nest at most kMaxObjectDepth levels and a
// file's brackets at most kMaxDataNesting levels (engine/core/DataText.h); deeper files are refused.
#include "engine/core/GameObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
struct LoadContext;
}

namespace Engine::Detail {

/// Builds inert object trees (nothing is active, no callbacks run). False with ctx.error set on failure.
bool BuildObjects(const nlohmann::json& objects, LoadContext& ctx,
                  std::vector<std::unique_ptr<GameObject>>& out);
/// Reads a scene file's text into inert root objects; false with `error` set ("<file>: <place>: <reason>")
/// and nothing built on failure. Builds no scene and starts nothing (referenced templates and data assets
/// are loaded into the asset cache).
bool ReadSceneText(std::string_view text, const std::string& file,
                   std::vector<std::unique_ptr<GameObject>>& out, std::string& error);
/// Reads a template file's text into its inert prototype; null with `error` set on failure.
std::unique_ptr<GameObject> ReadTemplateText(std::string_view text, const std::string& file,
                                             std::string& error);
/// Copies a tree: objects, behaviours and their authored fields; references inside the tree follow the copy.
/// Null (and an error logged) for a tree nested deeper than kMaxObjectDepth.
std::unique_ptr<GameObject> CloneTree(const GameObject& source);
/// A readable description of an object tree.
void DumpObject(const GameObject& object, bool withFields, int depth, std::string& out);

}  // namespace Engine::Detail
