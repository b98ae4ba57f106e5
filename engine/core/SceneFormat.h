#pragma once
// The object format shared by scene files and templates:
//
//   { "id": "player", "name": "Player", "tag": "Player", "layer": "Default", "active": true,
//     "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "behaviours": [ { "type": "ScoreCounter", "id": "score", "enabled": true, "_scoreGainPerKill": 10 } ],
//     "children": [ ... ] }
//
// A scene file is { "objects": [ ... ] }; a template file is { "root": { ... } }. Ids are local to the file
// and are what references and callback targets name.
#include "engine/core/GameObject.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Engine {
struct LoadContext;
}

namespace Engine::Detail {

/// Builds inert object trees (nothing is active, no callbacks run). False with ctx.error set on failure.
bool BuildObjects(const nlohmann::json& objects, LoadContext& ctx,
                  std::vector<std::unique_ptr<GameObject>>& out);
/// Copies a tree: objects, behaviours and their authored fields; references inside the tree follow the copy.
std::unique_ptr<GameObject> CloneTree(const GameObject& source);
/// A readable description of an object tree.
void DumpObject(const GameObject& object, bool withFields, int depth, std::string& out);

}  // namespace Engine::Detail
