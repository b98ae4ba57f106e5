#pragma once
// Mesh clean-up at import (meshoptimizer): triangles reordered for the GPU's vertex cache and for less
// overdraw, vertices reordered in the order the triangles fetch them (unused ones dropped). The triangles
// stay the same, so does the picture. And simplified levels of detail for characters.
#include "engine/render/Mesh.h"

#include <optional>

namespace Engine::Render {

/// Optimises `mesh` in place (vertex cache, overdraw, vertex fetch); the skin follows its vertices.
void OptimizeMesh(MeshData& mesh);

/// A copy with about `fraction` of the triangles (0..1), or none when the mesh does not get meaningfully
/// smaller. Simplification only collapses edges onto existing vertices, so every vertex keeps its own
/// joints and weights (safe for skinning); open borders (seams) are kept where they are.
std::optional<MeshData> SimplifyMesh(const MeshData& mesh, float fraction);

/// The triangle shares of the levels every skinned mesh gets at import (level 1, level 2).
inline constexpr float kLodFractions[] = {0.5f, 0.2f};

}  // namespace Engine::Render
