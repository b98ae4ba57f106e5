#pragma once
// The assets folder: data assets and templates loaded once per path, and safe path resolution.
#include "engine/core/DataAsset.h"
#include "engine/core/Template.h"

#include <filesystem>
#include <memory>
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

/// Loads (once) a data asset of the given type or a subclass; null with `error` set on failure. A data asset
/// or template that refers back to itself, directly or through others, is refused with an error naming the
/// chain ("a.json -> b.json -> a.json"); so is a file nested too deep (engine/core/DataText.h).
DataAsset* LoadAsset(std::string_view relative, const TypeInfo& expected, std::string* error = nullptr);
template <class T>
T* Load(std::string_view relative, std::string* error = nullptr) {
    return static_cast<T*>(LoadAsset(relative, T::StaticType(), error));
}
/// Loads (once) an object template; null with `error` set on failure.
Template* LoadTemplate(std::string_view relative, std::string* error = nullptr);
/// Reads a data asset from its text without caching it (`file` names it in errors and becomes its path);
/// null with `error` set on failure. The template counterpart is Detail::ReadTemplateText.
std::unique_ptr<DataAsset> ReadAssetText(std::string_view text, const std::string& file,
                                         const TypeInfo& expected, std::string& error);

/// Marks a file as being read while it lives: the templates and data assets it loads may not refer back to
/// it, and their failures are told in its error line instead of lines of their own.
class Reading {
public:
    explicit Reading(const std::string& file);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
    /// No other file is being read around this one.
    bool Outermost() const;
};

/// Forgets every cached asset (tests that rewrite files between loads).
void ClearCache();

}  // namespace Engine::Assets
