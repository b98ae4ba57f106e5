/*
 * Checks the generated meshes, index validation and box transforms on the CPU, with no window or
 * GL context. A constant table pairs each generator with its expected box, and two tests loop over
 * it to check size, winding and unit normals. The other tests build their own data, so the table
 * is the only thing shared and the tests can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Primitives.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

struct Shape {
    const char* name;
    std::function<MeshData()> make;
    Vector3 min, max;
    // False for the flat shapes: their centre lies in the plane of the faces, so the outward dot
    // product would be 0 and fail the greater-than check.
    bool closed;  // every face points away from the centre
};

const Shape kShapes[] = {
    {"cube", [] { return Primitives::Cube(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"sphere", [] { return Primitives::Sphere(); }, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {"capsule", [] { return Primitives::Capsule(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"cylinder", [] { return Primitives::Cylinder(); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, true},
    {"plane", [] { return Primitives::Plane(); }, {-5, 0, -5}, {5, 0, 5}, false},
    {"quad", [] { return Primitives::Quad(); }, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, false},
};

}  // namespace

TEST(Primitives, SizesMatchTheDocumentedOnes) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const MeshData m = s.make();
        ASSERT_TRUE(m.Validate());
        const Bounds b = m.ComputeBounds();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(b.min[i], s.min[i], 0.02f);
            EXPECT_NEAR(b.max[i], s.max[i], 0.02f);
        }
    }
}

TEST(Primitives, TrianglesWindClockwiseFacingOutward) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(s.name);
        const MeshData m = s.make();
        const Vector3 centre = m.ComputeBounds().Center();
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            const Vertex& a = m.vertices[m.indices[i]];
            const Vertex& b = m.vertices[m.indices[i + 1]];
            const Vertex& c = m.vertices[m.indices[i + 2]];
            // The cross product of the two edges from a must agree with the stored normal.
            // Swapping two indices flips its sign, and a triangle with no area gives 0, which
            // fails as well.
            const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::dot(face, a.normal), 0) << "triangle " << i / 3;
            if (s.closed) {
                // Catches a face whose winding and normal are both inverted, which the check above
                // would accept.
                ASSERT_GT(glm::dot(face, (a.position + b.position + c.position) / 3.0f - centre), 0);
            }
            ASSERT_NEAR(glm::length(a.normal), 1.0f, 1e-4);
        }
    }
}

TEST(Primitives, QuadFrontFacesMinusZAndShowsTheImageUpright) {
    const MeshData q = Primitives::Quad();
    for (const Vertex& v : q.vertices) {
        EXPECT_EQ(v.normal, Vector3(0, 0, -1));
        // Top of the quad samples the top row of the image (v = 0).
        EXPECT_NEAR(v.uv.y, v.position.y > 0 ? 0.0f : 1.0f, 1e-6);
        EXPECT_NEAR(v.uv.x, v.position.x > 0 ? 1.0f : 0.0f, 1e-6);
    }
}

TEST(Primitives, CubeHasTwelveTrianglesAndPlaneItsCells) {
    EXPECT_EQ(Primitives::Cube().TriangleCount(), 12u);
    // The argument counts cells along one side, and each cell is two triangles: 10 x 10 x 2 = 200.
    EXPECT_EQ(Primitives::Plane(10).TriangleCount(), 200u);
    EXPECT_EQ(Primitives::Plane(1).TriangleCount(), 2u);
}

TEST(MeshData, ValidateCatchesBrokenIndexLists) {
    MeshData m = Primitives::Quad();
    const char* why = nullptr;
    EXPECT_TRUE(m.Validate(&why));
    EXPECT_EQ(why, nullptr);
    m.indices.push_back(0);
    EXPECT_FALSE(m.Validate(&why));
    EXPECT_STREQ(why, "index count is not a multiple of 3");
    // Together with the 0 pushed above this completes a triangle 0, 1, 9, so the count passes and
    // the range check is the one that fails.
    m.indices.insert(m.indices.end(), {1, 9});
    EXPECT_FALSE(m.Validate(&why));
    EXPECT_STREQ(why, "an index points past the last vertex");
    EXPECT_FALSE(MeshData{}.Validate());
}

TEST(Bounds, TransformedBoxEnclosesTransformedCorners) {
    const Bounds local{{-1, -2, -0.5f}, {1, 2, 0.5f}};
    const Matrix4 m = glm::translate(Matrix4(1), Vector3(3, 0, -1)) *
                      glm::mat4_cast(Math::Euler({30, 45, 10})) * glm::scale(Matrix4(1), Vector3(2, 1, 3));
    const Bounds world = TransformBounds(local, m);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick max or min for x, y and z; i = 5 gives max x, min y, max z.
        const Vector3 corner((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                             (i & 4) ? local.max.z : local.min.z);
        const Vector3 w = Vector3(m * Vector4(corner, 1));
        // The small margin keeps a corner that touches a face of the box from failing through
        // rounding.
        EXPECT_TRUE(Bounds({world.min - 1e-4f, world.max + 1e-4f}).Contains(w));
    }
    // A pure translation keeps the size.
    const Bounds moved = TransformBounds(local, glm::translate(Matrix4(1), Vector3(5, 5, 5)));
    EXPECT_EQ(moved.Extents(), local.Extents());
    EXPECT_EQ(moved.Center(), Vector3(5, 5, 5));
}
