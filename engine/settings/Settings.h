#pragma once
// The process-wide settings: the same operations as Store, on the store in use.
//
//   Engine::Settings::OpenDefault();                    // at start-up
//   int best = Engine::Settings::GetInt("MaxScore", 0);
//   Engine::Settings::SetInt("MaxScore", best + 1);     // durable on return
//   Engine::Settings::Save();
//
// Used before anything was opened, it keeps values in memory and logs one warning.
#include "engine/settings/Store.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine::Settings {

/// Makes `store` the one in use and hands back the previous one (null if none). Passing null closes the
/// current store; the next access then starts an in-memory one. Tests point the settings at a temporary
/// file with `Use(Store::Open(path))`.
std::unique_ptr<Store> Use(std::unique_ptr<Store> store);

/// Opens the store at DefaultSettingsFile() and uses it.
void OpenDefault();

int GetInt(std::string_view key, int fallback);
float GetFloat(std::string_view key, float fallback);
std::string GetString(std::string_view key, std::string_view fallback);
bool GetFlag(std::string_view key, bool fallback = false);
bool HasKey(std::string_view key);

bool SetInt(std::string_view key, int value);
bool SetFloat(std::string_view key, float value);
bool SetString(std::string_view key, std::string_view value);
bool SetFlag(std::string_view key, bool value);
bool Save();

/// The file of the store in use; empty when it lives in memory.
std::filesystem::path CurrentFile();

/// One sentence the game shows the player when this run's progress will not be kept; empty while every
/// write reaches the disk.
std::string SavingProblem();

}  // namespace Engine::Settings
