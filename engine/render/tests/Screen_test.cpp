// The 2D interface pass: batching, clipping, pixel placement and glyph atlases.
#include "GlTestSupport.h"
#include "engine/render/Primitives.h"
#include "engine/render/ScreenBatch.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

TEST(ScreenBatch, ClipShrinksTheRectangleAndItsUvs) {
    ScreenQuad q;
    q.rect = {10, 20, 100, 50};
    q.uv = {0, 0, 1, 1};
    q.clip = {60, 0, 100, 30};
    Rect r, uv;
    ASSERT_TRUE(ClipScreenQuad(q, r, uv));
    // Overlap of x 10 to 110 with 60 to 160, and of y 20 to 70 with 0 to 30. The uvs shrink in
    // proportion: 50 of 100 columns are cut on the left, so u starts at 0.5, and 10 of 50 rows
    // remain, so the uv height is 0.2.
    EXPECT_EQ(r, (Rect{60, 20, 50, 10}));
    EXPECT_FLOAT_EQ(uv.x, 0.5f);
    EXPECT_FLOAT_EQ(uv.width, 0.5f);
    EXPECT_FLOAT_EQ(uv.y, 0.0f);
    EXPECT_FLOAT_EQ(uv.height, 0.2f);

    q.clip = {500, 500, 10, 10};
    EXPECT_FALSE(ClipScreenQuad(q, r, uv));
    // A negative size means no clipping, unlike a rectangle that merely misses the quad, so the
    // quad comes back whole.
    q.clip = {0, 0, -1, -1};
    ASSERT_TRUE(ClipScreenQuad(q, r, uv));
    EXPECT_EQ(r, q.rect);
    q.rect.width = 0;
    // A quad without area is rejected even when no clip is set.
    EXPECT_FALSE(ClipScreenQuad(q, r, uv));
}

TEST(ScreenBatch, AQuadJoinsTheLatestDrawOfItsTextureUnlessSomethingBetweenCoversIt) {
    const TextureHandle a{1}, b{2};
    // The quads are 8 wide and share one row, so x alone decides whether two of them overlap.
    auto quadAt = [](float x, TextureHandle texture) {
        ScreenQuad q;
        q.rect = {x, 0, 8, 8};
        q.texture = texture;
        return q;
    };
    struct Case {
        const char* what;
        std::vector<ScreenQuad> quads;
        std::vector<std::pair<TextureHandle, uint32_t>> draws;  // texture, quads
    };
    // Moving a quad to an earlier draw is allowed only if nothing drawn in between overlaps it. In
    // the first case b covers x 10 to 18 and the second a 20 to 28, so it may move. In the second
    // case that a covers 14 to 22 and overlaps b, so it must stay on top. In the third each later
    // quad is clear of what lies between.
    const Case cases[] = {
        {"side by side: the later a joins the first draw",
         {quadAt(0, a), quadAt(10, b), quadAt(20, a)},
         {{a, 2}, {b, 1}}},
        {"the b under the second a keeps it last",
         {quadAt(0, a), quadAt(10, b), quadAt(14, a)},
         {{a, 1}, {b, 1}, {a, 1}}},
        {"plates: bar, text, bar, text",
         {quadAt(0, a), quadAt(2, b), quadAt(30, a), quadAt(32, b)},
         {{a, 2}, {b, 2}}},
    };
    for (const Case& c : cases) {
        ScreenGeometry g;
        BuildScreenGeometry(c.quads, g);
        ASSERT_EQ(g.draws.size(), c.draws.size()) << c.what;
        uint32_t next = 0;
        for (size_t i = 0; i < c.draws.size(); ++i) {
            EXPECT_EQ(g.draws[i].texture, c.draws[i].first) << c.what;
            // Each quad is two triangles, so 6 indices.
            EXPECT_EQ(g.draws[i].indexCount, c.draws[i].second * 6) << c.what;
            EXPECT_EQ(g.draws[i].firstIndex, next) << c.what << ": draws follow each other in the index list";
            next += g.draws[i].indexCount;
        }
        EXPECT_EQ(g.indices.size(), next) << c.what;
    }

    // Clipped-away quads leave nothing behind.
    std::vector<ScreenQuad> quads = {quadAt(0, a), quadAt(40, a)};
    // This clip ends at x 5 and the quad starts at x 40, so nothing of it is left.
    quads[1].clip = {0, 0, 5, 5};
    ScreenGeometry g;
    BuildScreenGeometry(quads, g);
    ASSERT_EQ(g.draws.size(), 1u);
    EXPECT_EQ(g.draws[0].indexCount, 6u);
    EXPECT_EQ(g.vertices.size(), 4u);
}

namespace {

// A fixture for the interface pass alone: the frame starts with no cameras and a black background,
// so what a test sees comes from the quads it adds. Without a GL context the test is skipped
// before it touches the window.
class ScreenDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = MakeOffscreenWindow();
        if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
        frame.backgroundColor = {0, 0, 0, 1};
    }
    Image Draw() {
        window->GetRenderer().Render(frame);
        return window->GetRenderer().ReadPixels();
    }
    std::unique_ptr<Window> window;
    Frame frame;
};

}  // namespace

TEST_F(ScreenDrawTest, QuadsLandAtTheirPixelsFromTheTopLeft) {
    ScreenQuad q;
    q.rect = {10, 20, 30, 15};
    q.color = {1, 0, 0, 1};
    frame.screen.push_back(q);
    const Image img = Draw();
    // The left and top edges belong to the quad, the right and bottom ones do not: columns 10 to
    // 39 and rows 20 to 34 are filled. The checks sit on both sides of those edges, so a shift of
    // one pixel fails.
    EXPECT_TRUE(IsRed(img.Pixel(10, 20)));
    EXPECT_TRUE(IsRed(img.Pixel(39, 34)));
    EXPECT_TRUE(Near(img.Pixel(9, 20), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(40, 34), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(10, 35), {0, 0, 0, 1}));
    EXPECT_EQ(window->GetRenderer().Stats().screenQuads, 1);
}

TEST_F(ScreenDrawTest, DrawnAfterEveryCameraWithPerQuadColourAndBlending) {
    Renderer& r = window->GetRenderer();
    Camera cam;
    cam.position = {0, 0, -2};
    cam.clearColor = {0, 0, 1, 1};
    frame.cameras.push_back(cam);
    MeshInstance cube;
    cube.mesh = r.CreateMesh(Primitives::Cube());
    cube.material.lit = false;
    frame.meshes.push_back(cube);  // white cube over the centre
    ScreenQuad q;
    q.rect = {0, 0, 160, 120};
    q.color = {1, 0, 0, 0.5f};
    frame.screen.push_back(q);
    const Image img = Draw();
    // 0.5 x (1, 0, 0) + 0.5 x (1, 1, 1) = (1, 0.5, 0.5). The quad must blend with the finished
    // camera picture for this to hold.
    EXPECT_TRUE(Near(img.Pixel(80, 60), {1, 0.5f, 0.5f, 1}, 0.03f)) << "half red over white";
    EXPECT_TRUE(Near(img.Pixel(2, 2), {0.5f, 0, 0.5f, 1}, 0.03f)) << "half red over the blue clear";
}

TEST_F(ScreenDrawTest, ClipRectangleCutsQuads) {
    ScreenQuad q;
    q.rect = {0, 0, 100, 100};
    q.color = {0, 1, 0, 1};
    q.clip = {20, 30, 10, 10};
    frame.screen.push_back(q);
    const Image img = Draw();
    EXPECT_TRUE(Near(img.Pixel(25, 35), {0, 1, 0, 1}));
    // The clip keeps columns 20 to 29 and rows 30 to 39; this pixel and the next are each one step
    // outside.
    EXPECT_TRUE(Near(img.Pixel(19, 35), {0, 0, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(25, 40), {0, 0, 0, 1}));
}

TEST_F(ScreenDrawTest, GlyphAtlasIsAlphaOnlyAndUpdatesByRegion) {
    Renderer& r = window->GetRenderer();
    TextureSettings atlasSettings;
    atlasSettings.mipmaps = false;
    // Nearest sampling keeps neighbouring atlas texels from bleeding into a glyph's edge.
    atlasSettings.linearFilter = false;
    atlasSettings.repeat = false;
    // Starts at zero coverage, so a region that has not been written yet draws nothing.
    const TextureHandle atlas = r.CreateTexture(Image::FilledAlpha(64, 64, 0), atlasSettings, "glyph atlas");
    ASSERT_FALSE(atlas.IsNull());
    int w = 0, h = 0;
    ASSERT_TRUE(r.TextureSize(atlas, w, h));
    EXPECT_EQ(w, 64);
    // A "glyph": a solid 8 x 8 block at (16, 8) in the atlas.
    ASSERT_TRUE(r.UpdateTexture(atlas, 16, 8, Image::FilledAlpha(8, 8, 255)));
    ScreenQuad q;
    q.texture = atlas;
    q.color = {1, 1, 0, 1};  // text colour comes from the quad
    q.rect = {40, 40, 16, 16};
    // Texture coordinates are fractions of the atlas: 16 / 64 = 0.25 across and 8 / 64 = 0.125
    // down, the corner of the block written above.
    q.uv = {16 / 64.0f, 8 / 64.0f, 8 / 64.0f, 8 / 64.0f};
    frame.screen.push_back(q);
    // An empty region of the atlas draws nothing.
    q.rect = {80, 40, 16, 16};
    q.uv = {0, 0, 8 / 64.0f, 8 / 64.0f};
    frame.screen.push_back(q);
    Image img = Draw();
    EXPECT_TRUE(Near(img.Pixel(48, 48), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(88, 48), {0, 0, 0, 1}));
    // Half-transparent coverage blends.
    ASSERT_TRUE(r.UpdateTexture(atlas, 0, 0, Image::FilledAlpha(8, 8, 128)));
    img = Draw();
    // Coverage 128 / 255 is about 0.5, so yellow over black gives (0.5, 0.5, 0). The quad itself
    // is unchanged; only the atlas region it samples was updated.
    EXPECT_TRUE(Near(img.Pixel(88, 48), {0.5f, 0.5f, 0, 1}, 0.03f));
    EXPECT_EQ(r.Stats().drawCalls, 1) << "both quads share the atlas: one draw";
}
