#pragma once
// Baked meshes cached as bytes (or files) beside scene data. The bytes carry the key of the
// geometry and settings they were built from; loading with another key reports the cache stale
// so the caller rebuilds. Little-endian only, like every target the game ships on.
#include "engine/navigation/BuildSettings.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace Engine::Navigation {

enum class CacheStatus {
    Loaded,   // the cache matched and was used
    Missing,  // no cache file
    Stale,    // built from other geometry or settings, or by another format version
    Corrupt,  // unreadable: truncated, damaged or not a navigation mesh at all
};

const char* ToString(CacheStatus status);

struct CacheLoad {
    NavMesh mesh;  // empty unless status is Loaded
    CacheStatus status = CacheStatus::Corrupt;
};

/// The mesh as bytes (empty for an empty mesh).
std::vector<std::uint8_t> SerializeNavMesh(const NavMesh& mesh);
/// Rebuilds a mesh from bytes written by SerializeNavMesh; anything else is rejected with one error line.
CacheLoad DeserializeNavMesh(std::span<const std::uint8_t> bytes, std::uint64_t expectedKey);

bool SaveNavMesh(const NavMesh& mesh, const std::filesystem::path& file);
CacheLoad LoadNavMesh(const std::filesystem::path& file, std::uint64_t expectedKey);

/// Uses the cache file when it matches the geometry and settings; otherwise builds and rewrites it.
/// `status` tells what was found in the cache (anything but Loaded means the mesh was rebuilt).
CacheLoad LoadOrBuildNavMesh(const std::filesystem::path& file, const NavGeometry& geometry,
                             const BuildSettings& settings);

}  // namespace Engine::Navigation
