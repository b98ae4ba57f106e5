#pragma once
// The assets folder: data assets and templates loaded once per path, and safe path resolution.
#include "engine/core/DataAsset.h"
#include "engine/core/Template.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Engine::Assets {

/// Root folder of the game's assets. Defaults to $GAME_ASSETS, else ./assets.
void SetRoot(const std::filesystem::path& root);
const std::filesystem::path& Root();

/// Resolves a relative asset path; rejects absolute paths and paths that climb out of the root.
std::optional<std::filesystem::path> Resolve(std::string_view relative);
/// Reads a text asset; logs an error and returns nothing when it is missing.
std::optional<std::string> ReadText(std::string_view relative);

/// Loads (once) a data asset of the given type or a subclass; null with `error` set on failure.
DataAsset* LoadAsset(std::string_view relative, const TypeInfo& expected, std::string* error = nullptr);
template <class T>
T* Load(std::string_view relative, std::string* error = nullptr) {
    return static_cast<T*>(LoadAsset(relative, T::StaticType(), error));
}
/// Loads (once) an object template; null with `error` set on failure.
Template* LoadTemplate(std::string_view relative, std::string* error = nullptr);

/// Forgets every cached asset (tests that rewrite files between loads).
void ClearCache();

}  // namespace Engine::Assets
