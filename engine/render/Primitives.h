#pragma once
// Built-in meshes, centred on the origin, with normals, uvs (image top at the top of the shape) and white
// vertex colour.
#include "engine/render/Mesh.h"

namespace Engine::Render::Primitives {

/// Cube with 1 m edges.
MeshData Cube();
/// Sphere of diameter 1.
MeshData Sphere(int segments = 24, int rings = 16);
/// Capsule along y: total height 2, radius 0.5 (hemispheres from |y| 0.5 to 1).
MeshData Capsule(int segments = 24, int capRings = 8);
/// Cylinder along y: height 2, diameter 1, with flat caps.
MeshData Cylinder(int segments = 24);
/// 10 x 10 m plane on xz facing +y, split into 10 x 10 cells; uv spans the whole plane.
MeshData Plane(int cells = 10);
/// 1 x 1 m quad in the xy plane, its front facing -z (toward a camera that looks along +z).
MeshData Quad();

/// Makes every triangle wind clockwise around its vertex normals (front side = the side normals point to)
/// and drops zero-area triangles. Used by the builders above; handy for generated meshes too.
void FixWinding(MeshData& mesh);

}  // namespace Engine::Render::Primitives
