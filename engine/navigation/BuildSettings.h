#pragma once
// Parameters of a navigation mesh build. Distances in metres unless a field says cells.

namespace Engine::Navigation {

/// How the walkable surface is split into regions before polygons are made.
enum class Partition {
    Watershed,  // best polygons, slowest; the default for baked scenes
    Monotone,   // fastest, long thin polygons
    Layers,     // between the two; good with many small obstacles
};

struct BuildSettings {
    float cellSize = 0.3f;    // horizontal voxel size
    float cellHeight = 0.2f;  // vertical voxel size

    float agentRadius = 0.5f;     // walkable surface is shrunk by this from walls and edges
    float agentHeight = 2.0f;     // clearance needed under ceilings
    float agentMaxClimb = 0.4f;   // highest step walked up or down
    float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees

    float regionMinSize = 8.0f;     // cells (side of a square): smaller isolated patches are dropped
    float regionMergeSize = 20.0f;  // cells (side of a square): smaller regions merge into neighbours
    Partition partition = Partition::Watershed;

    float edgeMaxLength = 12.0f;  // longest polygon edge along walls (0: no limit)
    float edgeMaxError = 1.3f;    // cells: how far simplified outlines may stray from the voxels
    int maxVertsPerPolygon = 6;   // 3..6

    float detailSampleDistance = 6.0f;  // cells between height samples of the detail mesh (0: none)
    float detailSampleMaxError = 1.0f;  // cell heights the detail mesh may deviate from the surface
};

}  // namespace Engine::Navigation
