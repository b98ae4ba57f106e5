#pragma once
// Bakes a navigation mesh from static geometry (one tile covering the geometry's bounds).
#include "engine/navigation/BuildSettings.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

#include <cstdint>
#include <string_view>

namespace Engine::Navigation {

/// Hash of everything that shapes the mesh: geometry, areas, volumes and settings. A cached mesh
/// whose key differs from the scene's current key is stale.
std::uint64_t ComputeNavMeshKey(const NavGeometry& geometry, const BuildSettings& settings);

/// Builds the mesh. Broken input (a setting out of range, a corner beyond MaxWorldCoordinate, geometry
/// narrower than one cell or wider than the grid allows) or an empty walkable surface logs one error,
/// starting with `where`, and gives an empty mesh; nothing broken reaches the navigation library.
NavMesh BuildNavMesh(const NavGeometry& geometry, const BuildSettings& settings = {},
                     std::string_view where = "navmesh build");

}  // namespace Engine::Navigation
