#pragma once
// Shared by the fuzz targets: quiet logging, a scratch folder per process, and the bytes as text or a file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace Fuzz {

/// Console logging off (every broken input logs a line; printing them slows fuzzing down tenfold).
void Quiet();
/// A folder of this process, made on first use (in memory where the system offers it).
const std::filesystem::path& Scratch();
/// A private copy of the game's assets in the scratch folder (targets write their input into it), made once.
std::filesystem::path AssetsCopy();
std::string Text(const uint8_t* data, size_t size);
/// Writes the bytes to `Scratch() / relative`, making folders as needed; returns the full path.
std::filesystem::path WriteFile(const std::string& relative, const uint8_t* data, size_t size);

}  // namespace Fuzz
