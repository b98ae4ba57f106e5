// Frame planning without a GPU: batching, ordering and culling decisions, plus the small pieces under them.
#include <gtest/gtest.h>

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/Billboards.h"
#include "engine/render/FramePacer.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Frustum.h"
#include "engine/render/Handles.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// Needs static lifetime, because the meshBounds callback below hands out its address.
const Bounds kUnitBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};

// Keeps the planner and its statistics together so a test can read both after Build(). The
// resource callbacks stand in for the GPU side: meshes 1 to 3 exist and share one box, and each
// shader except 99 is usable. The target is 400 x 300 pixels.
struct Planner {
    FramePlanner plan;
    RenderStats stats;
    void Build(const Frame& f) {
        PlanResources r;
        // A null result marks the mesh as unknown, and its instances are then skipped.
        r.meshBounds = [](MeshHandle m) { return m.index >= 1 && m.index <= 3 ? &kUnitBox : nullptr; };
        r.shaderUsable = [](ShaderHandle s) { return s.index != 99; };
        plan.Build(f, {400, 300}, r, stats);
    }
};

// glm keeps the translation in the matrix's fourth column, so tests read an instance's position
// back from model[3].
MeshInstance At(MeshHandle mesh, Vector3 p) {
    MeshInstance m;
    m.mesh = mesh;
    m.transform = glm::translate(Matrix4(1), p);
    return m;
}

}  // namespace

TEST(FramePlan, OpaqueInstancesGroupByMeshAndMaterialState) {
    Frame f;
    f.cameras.emplace_back();
    f.cameras[0].position = {0, 0, -20};
    for (int i = 0; i < 6; ++i) {
        // Mesh 1 gets the even x positions and mesh 2 the odd ones. The check below uses this to
        // tell from its position which mesh an instance belongs to.
        f.meshes.push_back(
            At(MeshHandle{1 + static_cast<uint32_t>(i % 2), 1}, {static_cast<float>(i), 0, 0}));
        f.meshes.back().material.color = {static_cast<float>(i) / 6, 0, 0, 1};  // per-instance data, no split
    }
    // Its y of 2 sets it apart from the six instances on y = 0.
    f.meshes.push_back(At(MeshHandle{1, 1}, {0, 2, 0}));
    f.meshes.back().material.mainTexture = TextureHandle{5, 1};  // different texture: own call
    Planner p;
    p.Build(f);
    ASSERT_EQ(p.plan.Passes().size(), 1u);
    const CameraPass& pass = p.plan.Passes()[0];
    // Mesh 1 with three instances, mesh 2 with three, and the textured mesh 1 alone.
    ASSERT_EQ(pass.opaque.size(), 3u);
    int total = 0;
    for (const DrawCall& c : pass.opaque) {
        total += static_cast<int>(c.count);
        // Every instance in the call really uses that call's mesh.
        for (uint32_t i = c.first; i < c.first + c.count; ++i) {
            const Vector3 pos(pass.instances[i].model[3]);
            const bool odd = static_cast<int>(std::lround(pos.x)) % 2 == 1;
            if (pos.y == 0) {
                EXPECT_EQ(c.mesh.index, odd ? 2u : 1u);
            } else {
                EXPECT_EQ(c.texture.index, 5u);
            }
        }
    }
    // 3 + 3 + 1: grouping must neither lose nor repeat an instance.
    EXPECT_EQ(total, 7);
    EXPECT_EQ(p.stats.drawCalls, 3);
}

TEST(FramePlan, TransparentGeometryIsDrawnFarthestFirstAfterOpaque) {
    Frame f;
    f.cameras.emplace_back();
    // Deliberately unsorted, so neither list order nor its reverse gives the expected result.
    for (float z : {4.0f, 12.0f, 8.0f}) {
        f.meshes.push_back(At(MeshHandle{1, 1}, {0, 0, z}));
        f.meshes.back().material.blend = BlendMode::AlphaBlend;
    }
    Sprite s;
    // Depth 10 falls between the meshes at 12 and 8, so those two cannot share a call although
    // their state matches.
    s.position = {0, 0, 10};
    s.blend = BlendMode::AlphaBlend;
    f.sprites.push_back(s);
    // Farther away than everything transparent, yet it belongs in the opaque list and takes no
    // part in this sort.
    f.meshes.push_back(At(MeshHandle{2, 1}, {0, 0, 20}));  // opaque
    Planner p;
    p.Build(f);
    const CameraPass& pass = p.plan.Passes()[0];
    ASSERT_EQ(pass.opaque.size(), 1u);
    // Neighbours in the sorted order that share state merge (instances draw in order): 12 | sprite 10 | 8, 4.
    ASSERT_EQ(pass.transparent.size(), 3u);
    std::vector<float> depths;
    for (const DrawCall& c : pass.transparent) {
        // first means different things by kind: for dynamic geometry it is a position in the index
        // buffer, otherwise it is a position in the instance array.
        if (c.dynamic) {
            // One corner is enough, since the sprite faces a camera looking along z and all its
            // corners share one depth.
            depths.push_back(pass.geometry.vertices[pass.geometry.indices[c.first]].position.z);
        } else {
            for (uint32_t i = c.first; i < c.first + c.count; ++i)
                depths.push_back(pass.instances[i].model[3].z);
        }
    }
    EXPECT_EQ(depths, (std::vector<float>{12, 10, 8, 4}));
}

TEST(FramePlan, UnknownMeshesAndBrokenShadersAreSkippedOnce) {
    Frame f;
    // Two cameras, so per-instance and per-camera counting give different totals.
    f.cameras.resize(2);
    f.cameras[1].depth = 3;
    f.meshes.push_back(At(MeshHandle{42, 1}, {0, 0, 5}));
    f.meshes.push_back(At(MeshHandle{42, 1}, {1, 0, 5}));
    f.meshes.push_back(At(MeshHandle{1, 1}, {0, 0, 5}));
    f.meshes.back().material.shader = ShaderHandle{99, 1};
    f.meshes.push_back(At(MeshHandle{1, 1}, {0, 0, 5}));
    Planner p;
    p.Build(f);
    // Two instances of the missing mesh plus one with the unusable shader. Counting per camera
    // would give 6.
    EXPECT_EQ(p.stats.skippedDraws, 3) << "counted per instance, not per camera";
    // Both skipped instances name mesh 42, which is listed once.
    EXPECT_EQ(p.plan.MissingMeshes().size(), 1u);
    EXPECT_EQ(p.stats.meshesDrawn, 2);  // the good one, seen by both cameras
}

TEST(FramePlan, CamerasRunInDepthOrderAndEmptyViewportsAreDropped) {
    Frame f;
    f.cameras.resize(4);
    f.cameras[0].depth = 5;
    f.cameras[1].depth = -2;
    f.cameras[2].depth = 5;  // same depth as camera 0: keeps list order
    f.cameras[3].viewport = {0, 0, 0, 1};
    Planner p;
    p.Build(f);
    ASSERT_EQ(p.plan.Passes().size(), 3u);
    // Depths 5, -2, 5 give the order 1, 0, 2. The tie between cameras 0 and 2 needs a stable
    // order, or overlapping views could swap.
    EXPECT_EQ(p.plan.Passes()[0].cameraIndex, 1u);
    EXPECT_EQ(p.plan.Passes()[1].cameraIndex, 0u);
    EXPECT_EQ(p.plan.Passes()[2].cameraIndex, 2u);
}

TEST(FramePlan, CutoutSpritesShareOneCallPerTexture) {
    Frame f;
    f.cameras.emplace_back();
    f.cameras[0].position = {0, 0, -10};
    for (int i = 0; i < 300; ++i) {
        Sprite s;
        // A grid of 20 columns and 15 rows, x from -10 to 9 and y from -7 to 7, small enough to be
        // fully in view.
        s.position = {static_cast<float>(i % 20) - 10, static_cast<float>(i / 20) - 7, 5};
        // Neighbours alternate between two textures, so drawing in list order would need 300
        // calls; sorting by texture brings it to 2.
        s.texture = TextureHandle{static_cast<uint32_t>(1 + i % 2), 1};
        f.sprites.push_back(s);
    }
    Planner p;
    p.Build(f);
    EXPECT_EQ(p.plan.Passes()[0].opaque.size(), 2u);
    EXPECT_EQ(p.stats.spritesDrawn, 300);
}

// A crowd of cutout sprites is drawn nearest first, so the depth test rejects what the front row hides.
TEST(FramePlan, CutoutSpritesOfOneTextureAreDrawnNearestFirst) {
    Frame f;
    f.cameras.emplace_back();
    f.cameras[0].position = {0, 0, -10};
    for (float z : {8.0f, 2.0f, 12.0f, 5.0f, 0.0f}) {
        Sprite s;
        s.position = {0, 0, z};
        s.texture = TextureHandle{1};
        f.sprites.push_back(s);
    }
    Planner p;
    p.Build(f);
    const CameraPass& pass = p.plan.Passes()[0];
    ASSERT_EQ(pass.opaque.size(), 1u);
    const auto& v = pass.geometry.vertices;
    // Five quads of four vertices each. No outline is set, so vertex quad * 4 is the first corner
    // of each sprite.
    ASSERT_EQ(v.size(), 20u);
    // The camera looks along +z, so nearest first means rising z: 0, 2, 5, 8, 12.
    for (size_t quad = 1; quad < 5; ++quad)
        EXPECT_GT(v[quad * 4].position.z, v[(quad - 1) * 4].position.z) << "quad " << quad;
}

TEST(Frustum, InsideOutsideAndStraddling) {
    Camera c;
    c.position = {0, 0, 0};
    c.nearClip = 0.5f;
    c.farClip = 100;
    const Frustum fr = Frustum::FromMatrix(ViewProjectionMatrix(c, {400, 300}));
    EXPECT_TRUE(fr.Intersects(TransformBounds(kUnitBox, glm::translate(Matrix4(1), Vector3(0, 0, 10)))));
    EXPECT_FALSE(fr.Intersects(TransformBounds(kUnitBox, glm::translate(Matrix4(1), Vector3(0, 0, -10)))));
    // The box spans z 100.5 to 101.5, wholly past the far plane at 100.
    EXPECT_FALSE(fr.Intersects(TransformBounds(kUnitBox, glm::translate(Matrix4(1), Vector3(0, 0, 101)))));
    EXPECT_FALSE(fr.Intersects(TransformBounds(kUnitBox, glm::translate(Matrix4(1), Vector3(30, 0, 10)))));
    // Here the box spans 99.8 to 100.8 and crosses the far plane. A box partly inside must be
    // kept, or objects would vanish at the edge of the view.
    EXPECT_TRUE(fr.Intersects(TransformBounds(kUnitBox, glm::translate(Matrix4(1), Vector3(0, 0, 100.3f)))));
    // The sphere overload: with radius 4 it still reaches the view from y = 9 but not from y = 20.
    EXPECT_TRUE(fr.Intersects(Vector3(0, 9, 10), 4.0f));
    EXPECT_FALSE(fr.Intersects(Vector3(0, 20, 10), 4.0f));
    // A plane's distance is only in world units if its normal has length 1. Without that,
    // comparing it with a sphere's radius would give wrong answers.
    for (const Plane& plane : fr.planes)
        EXPECT_NEAR(glm::length(plane.normal), 1.0f, 1e-5);
}

TEST(Billboards, SpriteQuadFacesTheViewerAndKeepsItsSize) {
    Camera c;
    c.position = {3, 4, -5};
    // Pitched and turned, so a quad built along the world axes would fail the checks below.
    c.rotation = Math::Euler({25, 40, 0});
    const ViewBasis view = ViewBasis::Of(c);
    Sprite s;
    s.position = {1, 1, 1};
    s.size = {2, 3};
    GeometryStream g;
    AppendSprite(g, s, view);
    ASSERT_EQ(g.vertices.size(), 4u);
    const Vector3 a = g.vertices[g.indices[0]].position, b = g.vertices[g.indices[1]].position,
                  d = g.vertices[g.indices[2]].position;
    // With x right, y up and z forward, a triangle that looks clockwise to the viewer has its
    // cross product pointing back at the viewer, against view.forward.
    const Vector3 face = glm::cross(b - a, d - a);
    EXPECT_LT(glm::dot(face, view.forward), 0) << "front (clockwise) side toward the camera";
    EXPECT_NEAR(glm::dot(glm::normalize(face), -view.forward), 1.0f, 1e-4);
    // Corners 0 to 1 run across the width and 1 to 2 down the height.
    EXPECT_NEAR(glm::distance(g.vertices[0].position, g.vertices[1].position), 2.0f, 1e-4);
    EXPECT_NEAR(glm::distance(g.vertices[1].position, g.vertices[2].position), 3.0f, 1e-4);
    // uv (0, 0) is the image's top-left, at the quad's top-left.
    EXPECT_EQ(g.vertices[0].uv, Vector2(0, 0));
    EXPECT_GT(glm::dot(g.vertices[0].position - s.position, view.up), 0);
    EXPECT_LT(glm::dot(g.vertices[0].position - s.position, view.right), 0);

    s.upright = true;
    // AppendSprite() adds to the stream, so without clearing, vertices 0 and 3 would still be
    // those of the first quad.
    g.Clear();
    AppendSprite(g, s, view);
    // Corners 0 and 3 are the two ends of the left edge. With equal x and z that edge is vertical
    // in the world, even though the camera is pitched by 25 degrees.
    EXPECT_NEAR(g.vertices[0].position.x, g.vertices[3].position.x, 1e-5) << "upright: vertical edges";
    EXPECT_NEAR(g.vertices[0].position.z, g.vertices[3].position.z, 1e-5);
}

namespace {

Image Disc(int size, float radius) {
    // Clear pixels are white with zero alpha, so an outline that looked at colour instead of alpha
    // would take in the whole image.
    Image image = Image::Filled(size, size, {1, 1, 1, 0});
    const float c = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) < radius)
                image.SetPixel(x, y, {1, 0, 0, 1});
    return image;
}

// Twice the signed area of the polygon (positive when clockwise in image space, v down).
float Area(const SpriteOutline& o) {
    float twice = 0;
    for (size_t i = 0; i < 8; ++i) {
        // The remainder joins the last point to the first. Repeated points add nothing to the sum,
        // so shapes with fewer than eight real corners work too.
        const Vector2 a = o.points[i], b = o.points[(i + 1) % 8];
        twice += a.x * b.y - b.x * a.y;
    }
    // The corners (0,0), (1,0), (1,1), (0,1) sum to 2 and give 1, so results read as a share of
    // the whole image.
    return twice * 0.5f;
}

bool Inside(const SpriteOutline& o, Vector2 p) {
    for (size_t i = 0; i < 8; ++i) {
        const Vector2 a = o.points[i], b = o.points[(i + 1) % 8];
        // For a convex clockwise outline with v down, an inside point gives no negative cross
        // product against any edge. For the edge (0,0) to (1,0), the point (0.5, 0.5) gives 0.5.
        // The small negative limit accepts points lying on an edge despite rounding.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-6f) return false;
    }
    return true;
}

}  // namespace

TEST(Billboards, OutlineHoldsEveryVisiblePixelAndCutsTheClearCorners) {
    Image corner = Image::Filled(32, 32, {1, 1, 1, 0});
    corner.SetPixel(31, 0, {1, 1, 1, 0.01f});
    Image bar = Image::Filled(32, 32, {1, 1, 1, 0});
    for (int x = 0; x < 32; ++x)
        bar.SetPixel(x, 20, {1, 1, 1, 1});
    Image faint = Disc(64, 28);
    faint.SetPixel(1, 1, {1, 1, 1, 1.0f / 255});  // any alpha at all counts
    const struct {
        const char* name;
        Image image;
        bool valid;
        // A regular octagon around the disc of radius 28 covers about 0.63 of the 64 x 64 image,
        // and around radius 32 about 0.83. The limits 0.72 and 0.88 leave some room but still
        // reject the plain full quad.
        float maxArea;  // of the whole image
    } cases[] = {
        {"disc", Disc(64, 28), true, 0.72f},
        {"disc touching the edges", Disc(64, 32), true, 0.88f},
        {"opaque everywhere", Image::Filled(16, 16, {1, 1, 1, 1}), true, 1.0f},
        {"one faint pixel in a corner", corner, true, 0.02f},
        {"a bar", bar, true, 0.13f},
        {"a faint pixel outside the disc", faint, true, 1.0f},
        {"all clear", Image::Filled(16, 16, {1, 1, 1, 0}), false, 0},
        {"alpha only", Image::FilledAlpha(8, 8, 255), true, 1.0f},
        {"empty", Image{}, false, 0},
    };
    for (const auto& c : cases) {
        const SpriteOutline o = OutlineOf(c.image);
        ASSERT_EQ(o.valid, c.valid) << c.name;
        // Images with no visible pixel give no polygon, so there is nothing further to measure.
        if (!o.valid) continue;
        EXPECT_GT(Area(o), 0) << c.name << ": clockwise and not empty";
        EXPECT_LE(Area(o), c.maxArea + 1e-4f) << c.name;
        const float w = static_cast<float>(c.image.width), h = static_cast<float>(c.image.height);
        for (int y = 0; y < c.image.height; ++y)
            for (int x = 0; x < c.image.width; ++x) {
                if (c.image.Pixel(x, y).a <= 0) continue;
                // A pixel is a square, not a point: checking only its centre would let the outline
                // slice off part of it. Corners are divided by the image size because outline
                // points are in uv units.
                for (const Vector2 k : {Vector2(0, 0), Vector2(1, 0), Vector2(0, 1), Vector2(1, 1)})
                    ASSERT_TRUE(
                        Inside(o, {(static_cast<float>(x) + k.x) / w, (static_cast<float>(y) + k.y) / h}))
                        << c.name << ": pixel " << x << "," << y;
            }
    }
}

TEST(Billboards, ASpriteWithAnOutlineIsAFanOverItsQuad) {
    Camera c;
    c.position = {0, 0, -5};
    Sprite s;
    s.size = {2, 4};
    // The position is the middle of the bottom edge, so the quad covers x from -1 to 1 and y from
    // 0 to 4.
    s.pivot = {0.5f, 0};
    s.outline = OutlineOf(Disc(64, 28));
    GeometryStream g;
    AppendSprite(g, s, ViewBasis::Of(c));
    ASSERT_EQ(g.vertices.size(), 8u);
    // A fan over eight corners has 8 - 2 = 6 triangles, 18 indices.
    EXPECT_EQ(g.indices.size(), 18u);
    for (size_t i = 0; i < 8; ++i) {
        const Vertex& v = g.vertices[i];
        EXPECT_EQ(v.uv, s.outline.points[i]);
        // On the quad: x across the width, y up from the feet as v runs down from the top.
        EXPECT_NEAR(v.position.x, -1 + v.uv.x * 2, 1e-5);
        // v = 0 lands at the top, y = 4, and v = 1 at the feet, y = 0.
        EXPECT_NEAR(v.position.y, 4 - v.uv.y * 4, 1e-5);
    }
    s.uvRect = {0, 0, 0.5f, 1};  // a region of an atlas: the outline of the whole image does not apply
    g.Clear();
    AppendSprite(g, s, ViewBasis::Of(c));
    // Back to the plain four-corner quad, although s.outline is still set and valid.
    EXPECT_EQ(g.vertices.size(), 4u);
}

TEST(Billboards, LineRibbonSpansItsWidthAndUvRunsAlongIt) {
    Camera c;
    c.position = {0, 0, -10};
    Line line;
    line.points = {{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}};  // repeated point is ignored
    line.width = 0.5f;
    line.textureOffset = {0.25f, 0};
    GeometryStream g;
    AppendLine(g, line, ViewBasis::Of(c));
    // Three distinct points with one vertex on each side make 6, and two segments of two triangles
    // make 12 indices.
    ASSERT_EQ(g.vertices.size(), 6u);
    EXPECT_EQ(g.indices.size(), 12u);
    EXPECT_NEAR(glm::distance(g.vertices[0].position, g.vertices[1].position), 0.5f, 1e-5);
    // u follows the distance covered: the points lie at 0, 2 and 4 of a total length of 4, giving
    // 0, 0.5 and 1, each shifted by the offset of 0.25.
    EXPECT_NEAR(g.vertices[0].uv.x, 0.25f, 1e-6);
    EXPECT_NEAR(g.vertices[2].uv.x, 0.75f, 1e-6);
    EXPECT_NEAR(g.vertices[4].uv.x, 1.25f, 1e-6);
    g.Clear();
    // A single point has no direction to lay a ribbon along, so nothing is added.
    line.points = {{1, 1, 1}};
    AppendLine(g, line, ViewBasis::Of(c));
    EXPECT_TRUE(g.vertices.empty());
}

TEST(FramePacer, SpacesFramesEvenlyAndDoesNotRushAfterAStall) {
    using namespace std::chrono;
    FramePacer pacer(50);  // 20 ms frames
    // Next() is given the current time, so the test runs on made-up times and never sleeps.
    const auto t0 = FramePacer::Clock::time_point{} + seconds(100);
    // The first call waits for nothing and starts the schedule, making the next frame due at t0 +
    // 20 ms.
    EXPECT_EQ(pacer.Next(t0), FramePacer::Clock::duration::zero());
    EXPECT_EQ(duration_cast<milliseconds>(pacer.Next(t0 + milliseconds(5))).count(), 15);
    // The next frame is due at t0 + 40 ms.
    EXPECT_EQ(duration_cast<milliseconds>(pacer.Next(t0 + milliseconds(21))).count(), 19);
    // A long stall: no wait, and the schedule restarts from now instead of bunching frames.
    EXPECT_EQ(pacer.Next(t0 + milliseconds(500)), FramePacer::Clock::duration::zero());
    // Restarted at 500 ms, the next frame is due at 520, hence 19 ms. Keeping the old schedule
    // would leave many overdue frames to run without a wait.
    EXPECT_EQ(duration_cast<milliseconds>(pacer.Next(t0 + milliseconds(501))).count(), 19);
    // A rate of 0 turns pacing off: even two calls at the same instant get no wait.
    FramePacer off(0);
    EXPECT_EQ(off.Next(t0), FramePacer::Clock::duration::zero());
    EXPECT_EQ(off.Next(t0), FramePacer::Clock::duration::zero());
}
