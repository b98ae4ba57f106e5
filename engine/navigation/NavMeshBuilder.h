#pragma once
// Bakes a navigation mesh from static geometry (one tile covering the geometry's bounds).
#include "engine/navigation/BuildSettings.h"
#include "engine/navigation/NavGeometry.h"
#include "engine/navigation/NavMesh.h"

#include <cstdint>

namespace Engine::Navigation {

/// Hash of everything that shapes the mesh: geometry, areas, volumes and settings. A cached mesh
/// whose key differs from the scene's current key is stale.
std::uint64_t ComputeNavMeshKey(const NavGeometry& geometry, const BuildSettings& settings);

/// Builds the mesh. Broken input or an empty walkable surface logs one error and gives an empty mesh.
NavMesh BuildNavMesh(const NavGeometry& geometry, const BuildSettings& settings = {});

}  // namespace Engine::Navigation
