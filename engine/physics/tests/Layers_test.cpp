/*
 * Checks the layer table (names, masks built from names and the matrix of which layers collide)
 * and the validation of triangle mesh input. Neither needs a world. Failures are expected to show
 * twice, in the return value and in the log, so a log capture is opened just before the calls that
 * should fail.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/physics/TriangleMesh.h"

namespace Engine::Physics {
namespace {

// Layer 0 is named from the start. An empty name clears a layer, after which the old name is no
// longer found. Reading past the last layer gives an empty name, not an error.
TEST(LayerTable, NamesLookUpBothWays) {
    LayerTable table;
    EXPECT_EQ(table.Name(0), "Default");
    EXPECT_TRUE(table.SetName(6, "Interactable"));
    EXPECT_EQ(table.Index("Interactable"), 6);
    EXPECT_EQ(table.Name(6), "Interactable");
    EXPECT_EQ(table.Index("Missing"), -1);
    EXPECT_EQ(table.Name(40), "");
    EXPECT_TRUE(table.SetName(6, ""));
    EXPECT_EQ(table.Index("Interactable"), -1);
}

// Valid indices run from 0 to 31, so 32 is the first one refused. On a duplicate the first holder
// keeps the name.
TEST(LayerTable, RefusesBadIndicesAndDuplicateNames) {
    LayerTable table;
    table.SetName(3, "Player");
    Log::Capture capture;
    EXPECT_FALSE(table.SetName(4, "Player"));
    EXPECT_FALSE(table.SetName(32, "Far"));
    EXPECT_FALSE(table.SetName(-1, "Negative"));
    EXPECT_EQ(capture.Count(Log::Level::Error), 3u);
    EXPECT_EQ(table.Index("Player"), 3);
}

// An unknown name adds no bit and only logs a warning, so the rest of the mask stays usable. Layer
// 31 covers the top bit of the mask.
TEST(LayerTable, MasksFromNamesSkipUnknownOnes) {
    LayerTable table;
    table.SetName(2, "Enemy");
    table.SetName(31, "Debris");
    Log::Capture capture;
    EXPECT_EQ(table.Mask({"Default", "Enemy", "Debris", "Nope"}), LayerBit(0) | LayerBit(2) | LayerBit(31));
    EXPECT_TRUE(capture.Contains(Log::Level::Warning, "Nope"));
}

// All pairs collide until switched off, and one call changes both directions. AnyCollide asks
// whether at least one pair across the two masks collides: layers 4 and 5 against 9 still pass
// through 5, while an empty mask has no pairs at all.
TEST(LayerTable, CollisionMatrixIsSymmetric) {
    LayerTable table;
    EXPECT_TRUE(table.Collide(4, 9));
    table.SetCollision(4, 9, false);
    EXPECT_FALSE(table.Collide(4, 9));
    EXPECT_FALSE(table.Collide(9, 4));
    EXPECT_TRUE(table.Collide(4, 4));
    EXPECT_EQ(table.CollisionMask(4), AllLayers & ~LayerBit(9));
    table.SetCollision(7, 7, false);
    EXPECT_FALSE(table.Collide(7, 7));
    EXPECT_FALSE(table.AnyCollide(LayerBit(4), LayerBit(9)));
    EXPECT_TRUE(table.AnyCollide(LayerBit(4) | LayerBit(5), LayerBit(9)));
    EXPECT_FALSE(table.AnyCollide(LayerBit(7), LayerBit(7)));
    EXPECT_FALSE(table.AnyCollide(0, AllLayers));
    table.SetCollision(4, 9, true);
    EXPECT_TRUE(table.Collide(9, 4));
}

// The error text is both the switch between success and failure and the fragment to look for in
// the log.
struct MeshCase {
    const char* name;
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    const char* error;  // nullptr: valid
};

// Each bad case breaks a single rule. With three vertices the valid indices are 0 to 2, so 3 is
// the smallest that fails.
TEST(TriangleMesh, ValidatesItsInput) {
    const MeshCase cases[] = {
        {"ok", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}, nullptr},
        {"empty", {}, {}, "no triangles"},
        {"ragged", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1}, "not a multiple of 3"},
        {"out of range", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 3}, "past the 3 vertices"},
        {"nan", {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 1}}, {0, 1, 2}, "not finite"},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case keeps one case's errors out of the next one's count.
        Log::Capture capture;
        auto mesh = TriangleMesh::Create(c.vertices, c.indices, c.name);
        if (c.error) {
            EXPECT_EQ(mesh, nullptr);
            EXPECT_TRUE(capture.Contains(Log::Level::Error, c.error));
            EXPECT_TRUE(capture.Contains(Log::Level::Error, c.name));
        } else {
            ASSERT_NE(mesh, nullptr);
            EXPECT_EQ(mesh->TriangleCount(), 1u);
            EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
        }
    }
}

}  // namespace
}  // namespace Engine::Physics
