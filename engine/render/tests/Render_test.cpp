// Pictures drawn through a real GL context (offscreen SDL driver) and read back.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <glm/ext/matrix_transform.hpp>

#include "GlTestSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Billboards.h"
#include "engine/render/Primitives.h"
#include "engine/testing/TempFolder.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

const Color kClear{0, 0, 1, 1};

// Gives each test a fresh offscreen window, two meshes and its own frame. A test fills the frame,
// calls Draw, and then checks pixels or the renderer's statistics, which describe the latest
// render.
class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = MakeOffscreenWindow();
        // GTEST_SKIP returns from SetUp, so the lines below never use a null window, and the test
        // body does not run either.
        if (!window) GTEST_SKIP() << "no GL context could be created (offscreen SDL driver)";
        cube = renderer().CreateMesh(Primitives::Cube(), "cube");
        quad = renderer().CreateMesh(Primitives::Quad(), "quad");
        frame.light.direction = {0, 0, 1};  // straight into the faces a camera at -z sees
        frame.ambientIntensity = 0.2f;
    }

    Renderer& renderer() { return window->GetRenderer(); }

    // The reference points into frame.cameras. Adding another camera can move the elements, so
    // finish with one reference before the next call, or index the list as the tests do later on.
    Camera& AddCamera(const Vector3& position, const Vector3& euler = {}) {
        Camera c;
        c.position = position;
        c.rotation = Math::Euler(euler);
        c.clearColor = kClear;
        frame.cameras.push_back(c);
        return frame.cameras.back();
    }

    MeshInstance& AddCube(const Vector3& position, Color color, float size = 1.0f) {
        MeshInstance m;
        m.mesh = cube;
        m.material.color = color;
        // Scale is applied first and translation second, so the size never shifts the cube's
        // centre. The reference returned below has the same short life as the one from AddCamera.
        m.transform = glm::scale(glm::translate(Matrix4(1), position), Vector3(size));
        frame.meshes.push_back(m);
        return frame.meshes.back();
    }

    // The image has its top row first, while WorldToScreenPoint counts y up from the bottom. Tests
    // that look up a projected point therefore read row 119 - y of the 120 rows.
    Image Draw() {
        renderer().Render(frame);
        return renderer().ReadPixels();
    }

    std::unique_ptr<Window> window;
    MeshHandle cube, quad;
    Frame frame;
};

// Width of the run of pixels along the middle row whose colour matches.
int RunWidth(const Image& img, int row, bool (*match)(const Color&)) {
    // Counts all matching pixels in the row, which equals the width of a run when they are
    // contiguous, as with a single sprite on screen.
    int n = 0;
    for (int x = 0; x < img.width; ++x)
        n += match(img.Pixel(x, row)) ? 1 : 0;
    return n;
}

// Thresholds instead of equality let shaded green pass, while yellow, the blue clear colour and an
// even red-green mix do not.
bool IsGreen(const Color& c) {
    return c.g > 0.5f && c.r < 0.15f && c.b < 0.15f;
}

}  // namespace

TEST_F(RenderTest, LitRedCubeFillsTheCentreAndLeavesTheCornersClear) {
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1});
    const Image img = Draw();
    ASSERT_EQ(img.width, 160);
    ASSERT_EQ(img.height, 120);
    EXPECT_TRUE(IsRed(img.Pixel(80, 60)));
    for (auto [x, y] : {std::pair{0, 0}, {159, 0}, {0, 119}, {159, 119}})
        EXPECT_TRUE(Near(img.Pixel(x, y), kClear));
    EXPECT_EQ(renderer().Stats().meshesDrawn, 1);
    EXPECT_EQ(renderer().Stats().drawCalls, 1);
}

TEST_F(RenderTest, LightingDarkensFacesTurnedAway) {
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 1, 1, 1});
    frame.ambientIntensity = 0.25f;
    frame.light.direction = {0, 0, 1};
    const float lit = Draw().Pixel(80, 60).r;
    frame.light.direction = {0, 0, -1};  // now shining on the back face
    const float dark = Draw().Pixel(80, 60).r;
    EXPECT_GT(lit, 0.95f);
    // The visible face has normal (0, 0, -1), the way the light now travels, so it gets no direct
    // light. Only ambient is left: white 1 x 0.25 = 0.25.
    EXPECT_NEAR(dark, 0.25f, 0.03f);
    frame.meshes[0].material.lit = false;
    // An unlit material ignores both the light and the ambient term, so white comes back at full
    // strength though the light still shines from behind.
    EXPECT_GT(Draw().Pixel(80, 60).r, 0.95f);
}

TEST_F(RenderTest, DepthOnlyCameraWithHigherDepthDrawsOverTheWorld) {
    // Listed first but drawn second: the weapon camera.
    Camera& weapon = AddCamera({0, 0, -3});
    weapon.depth = 1;
    // Keeps the colours drawn so far but forgets their depths. Without this the green cube, whose
    // front is at z 1.75, would lose the depth test to the red one, whose front is at z -0.75.
    weapon.clear = ClearMode::DepthOnly;
    weapon.cullingMask = LayerBit(5);
    // This push can move the first camera, so the weapon reference is not used again; the code
    // below goes through frame.cameras[0].
    Camera& world = AddCamera({0, 0, -3});
    world.cullingMask = LayerBit(0);
    // The world camera sees a red wall in front of where the green cube is.
    AddCube({0, 0, 0}, {1, 0, 0, 1}, 1.5f);
    AddCube({0, 0, 2}, {0, 1, 0, 1}, 0.5f).layers = LayerBit(5);
    const Image img = Draw();
    EXPECT_TRUE(IsGreen(img.Pixel(80, 60))) << "the weapon camera drew over the world camera";
    EXPECT_TRUE(IsRed(img.Pixel(80 + 25, 60))) << "around it the world camera's picture stays";
    EXPECT_TRUE(Near(img.Pixel(2, 2), kClear));

    // With plain depth order the world camera would cover it again.
    frame.cameras[0].depth = -1;
    frame.cameras[0].clear = ClearMode::DepthOnly;
    // At depth -1 the layer 5 camera draws first, and the world camera then clears the colour and
    // paints the red cube over its picture.
    EXPECT_TRUE(IsRed(Draw().Pixel(80, 60)));
}

TEST_F(RenderTest, ColourClearingCameraInASmallViewportKeepsTheRestOfTheScreen) {
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1});
    Camera& inset = AddCamera({0, 0, -3});
    inset.depth = 1;
    inset.viewport = {0, 0, 40, 30, true};  // bottom-left corner, pixels
    inset.clearColor = {0, 1, 0, 1};
    const Image img = Draw();
    // The inset covers columns 0 to 39 and screen rows 0 to 29, which are image rows 90 to 119.
    // Row 117 is inside it and row 2 is not, so a clear that ignored the viewport would fail the
    // next check.
    EXPECT_TRUE(IsGreen(img.Pixel(2, 119 - 2))) << "inset cleared its own rectangle (bottom-left)";
    EXPECT_TRUE(Near(img.Pixel(2, 2), kClear)) << "top-left still shows the first camera";
    EXPECT_TRUE(IsRed(img.Pixel(80, 60)));
}

TEST_F(RenderTest, SpriteFacesTheCameraFromAnySide) {
    Sprite s;
    s.position = {0, 0, 0};
    s.size = {1, 1};
    s.color = {0, 1, 0, 1};
    frame.sprites.push_back(s);
    int reference = -1;
    for (float yaw : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 250.0f, 315.0f}) {
        for (float pitch : {0.0f, 35.0f, -60.0f}) {
            SCOPED_TRACE(testing::Message() << "yaw " << yaw << " pitch " << pitch);
            frame.cameras.clear();
            const Quaternion q = Math::Euler({pitch, yaw, 0});
            // Steps back 4 units along the camera's own forward axis. The sprite at the origin
            // then stays in the middle of the picture at a constant distance, which is what makes
            // the widths comparable.
            AddCamera(-(q * Vector3(0, 0, 1)) * 4.0f, {pitch, yaw, 0});
            const Image img = Draw();
            ASSERT_TRUE(IsGreen(img.Pixel(80, 60)));
            const int width = RunWidth(img, 60, IsGreen);
            // The first view, yaw 0 and pitch 0, sets the width the others must match; -1 means
            // not measured yet. A sprite that did not turn would shrink to a sliver at yaw 90.
            if (reference < 0) reference = width;
            EXPECT_NEAR(width, reference, 2) << "seen face-on from every side";
        }
    }
    // A sprite only a pixel or two wide would agree with the reference whatever its orientation,
    // so the reference itself must be wide enough to mean something.
    EXPECT_GT(reference, 20);
}

TEST_F(RenderTest, UprightSpriteStaysVerticalAndStandsOnItsPivot) {
    Sprite s;
    s.position = {0, 0, 0};
    s.size = {1, 2};
    s.pivot = {0.5f, 0};
    s.upright = true;
    s.color = {0, 1, 0, 1};
    frame.sprites.push_back(s);
    AddCamera({0, 1, -5});
    const Image img = Draw();
    // The pivot is at its feet: the image spans y 0..2, the camera looks at y 1.
    EXPECT_TRUE(IsGreen(img.Pixel(80, 60)));
    // A point 0.2 below the pivot. If the sprite were centred on its position it would span y -1
    // to 1 and cover this point.
    const Vector3 feet = WorldToScreenPoint(frame.cameras[0], {160, 120}, {0, -0.2f, 0});
    EXPECT_TRUE(Near(img.Pixel(80, 119 - static_cast<int>(feet.y)), kClear)) << "nothing below the pivot";
}

TEST_F(RenderTest, TexturedQuadSamplesTheTextureTheRightWayUp) {
    Image tex = Image::Filled(2, 2, {0, 0, 0, 1});
    tex.SetPixel(0, 0, {1, 0, 0, 1});  // top-left red
    tex.SetPixel(1, 0, {0, 1, 0, 1});  // top-right green
    tex.SetPixel(0, 1, {0, 0, 1, 1});  // bottom-left blue
    tex.SetPixel(1, 1, {1, 1, 1, 1});  // bottom-right white
    TextureSettings nearest;
    // Nearest filtering without mipmaps keeps each texel a flat block of colour. Linear filtering
    // would mix the four colours and the comparisons below would no longer hold.
    nearest.linearFilter = false;
    nearest.mipmaps = false;
    const TextureHandle t = renderer().CreateTexture(tex, nearest, "quadrants");
    ASSERT_FALSE(t.IsNull());
    AddCamera({0, 0, -1});
    MeshInstance m;
    m.mesh = quad;
    m.material.mainTexture = t;
    m.material.lit = false;
    m.transform = glm::scale(Matrix4(1), Vector3(4, 4, 1));  // fills the view
    frame.meshes.push_back(m);
    frame.cameras[0].clearColor = {0.5f, 0.5f, 0.5f, 1};
    Image img = Draw();
    // Image rows are top first, so screen top-left shows the texture's top-left.
    EXPECT_TRUE(Near(img.Pixel(60, 50), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(100, 50), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(60, 70), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(img.Pixel(100, 70), {1, 1, 1, 1}));

    // Offset by half a texture: the columns swap.
    frame.meshes[0].material.textureOffset = {0.5f, 0};
    // The texture is two texels wide, so 0.5 moves u by one column. On the left u stays below 1
    // and lands on green; on the right it passes 1 and wraps round to red. A clamped texture would
    // show green on both sides.
    img = Draw();
    EXPECT_TRUE(Near(img.Pixel(60, 50), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(img.Pixel(100, 50), {1, 0, 0, 1}));

    // Tint multiplies the texture.
    frame.meshes[0].material.textureOffset = {0, 0};
    frame.meshes[0].material.color = {0.5f, 0.5f, 0.5f, 1};
    // This pixel lies on the white texel, so the result is the tint itself: 1 x 0.5 = 0.5.
    EXPECT_TRUE(Near(Draw().Pixel(100, 70), {0.5f, 0.5f, 0.5f, 1}, 0.02f));

    // Updating a region of the texture shows at once.
    ASSERT_TRUE(renderer().UpdateTexture(t, 1, 1, Image::Filled(1, 1, {1, 0, 1, 1})));
    // Texel (1, 1), the one just replaced, is what pixel (100, 70) shows. The tint must go back to
    // white or the new colour would come out halved.
    frame.meshes[0].material.color = {1, 1, 1, 1};
    EXPECT_TRUE(Near(Draw().Pixel(100, 70), {1, 0, 1, 1}));
}

TEST_F(RenderTest, CutoutDiscardsTransparentTexelsAndBlendMixes) {
    Image tex = Image::Filled(2, 1, {0, 1, 0, 1});
    tex.SetPixel(1, 0, {0, 1, 0, 0});  // right half transparent
    TextureSettings nearest;
    nearest.linearFilter = false;
    nearest.mipmaps = false;
    const TextureHandle t = renderer().CreateTexture(tex, nearest);
    AddCamera({0, 0, -3});
    // The cube's front face is at z 0.25, behind the quad at z -1. Being unlit it is plain (1, 0,
    // 0), which gives the blends below a known background.
    AddCube({0, 0, 1}, {1, 0, 0, 1}, 1.5f).material.lit = false;
    MeshInstance m;
    m.mesh = quad;
    m.material.mainTexture = t;
    m.material.lit = false;
    m.material.blend = BlendMode::Cutout;
    // The camera sits at z -3, so this quad is the nearer of the two and covers the centre of the
    // cube.
    m.transform = glm::scale(glm::translate(Matrix4(1), Vector3(0, 0, -1)), Vector3(1.0f));
    frame.meshes.push_back(m);
    Image img = Draw();
    EXPECT_TRUE(IsGreen(img.Pixel(70, 60)));
    EXPECT_TRUE(IsRed(img.Pixel(90, 60))) << "cut-out texels show what is behind";

    // Without a texture the quad is a single colour, so the blend result depends only on the
    // material's colour and alpha.
    frame.meshes[1].material.mainTexture = {};
    frame.meshes[1].material.blend = BlendMode::AlphaBlend;
    frame.meshes[1].material.color = {0, 1, 0, 0.5f};
    img = Draw();
    // Half of each: 0.5 x (0, 1, 0) + 0.5 x (1, 0, 0) = (0.5, 0.5, 0).
    EXPECT_TRUE(Near(img.Pixel(80, 60), {0.5f, 0.5f, 0, 1}, 0.03f));

    frame.meshes[1].material.blend = BlendMode::Additive;
    img = Draw();
    // The new colour is still scaled by its alpha, but the background is not reduced: 0.5 x (0, 1,
    // 0) + (1, 0, 0) = (1, 0.5, 0).
    EXPECT_TRUE(Near(img.Pixel(80, 60), {1, 0.5f, 0, 1}, 0.03f)) << "additive keeps all of what is behind";
}

TEST_F(RenderTest, ASpriteDrawnByItsOutlineLooksTheSameAsItsWholeQuad) {
    // A soft-edged disc, filtered and mipmapped as the monsters are, seen at a few sizes.
    Image disc = Image::Filled(64, 64, {1, 1, 1, 0});
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
            // Alpha is 1 up to 27 texels from the centre and falls to 0 at 30; at 28.5 it is 1.5 /
            // 3 = 0.5. The remaining border is fully transparent, which leaves the outline
            // something to cut away.
            disc.SetPixel(x, y, {1, 0.5f, 0, std::clamp((30.0f - d) / 3.0f, 0.0f, 1.0f)});
        }
    const TextureHandle t = renderer().CreateTexture(disc);
    AddCamera({0, 0, -3});
    // Smaller sizes read smaller mip levels, where averaging spreads the soft edge outwards. An
    // outline that hugs the full-size disc too closely would clip that edge and show up as
    // differing pixels.
    for (float size : {2.0f, 0.7f, 0.2f}) {
        frame.sprites.clear();
        Sprite s;
        s.texture = t;
        s.size = {size, size};
        s.rotation = 20;
        frame.sprites.push_back(s);
        const Image whole = Draw();
        // Set only after the first picture is taken, so the outline is the one thing that differs
        // between the two draws.
        frame.sprites[0].outline = OutlineOf(disc);
        ASSERT_TRUE(frame.sprites[0].outline.valid);
        const Image outlined = Draw();
        int differ = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x)
                differ += Near(whole.Pixel(x, y), outlined.Pixel(x, y), 1e-3f) ? 0 : 1;
        EXPECT_EQ(differ, 0) << "size " << size;
    }
}

TEST_F(RenderTest, CullingMaskAndFrustumDropWhatTheyShould) {
    AddCamera({0, 0, -3});
    // Layer 0 must be in the mask for the cubes that keep their default layer. Otherwise they
    // would be dropped by layer and never counted by the frustum test.
    frame.cameras[0].cullingMask = LayerBit(0) | LayerBit(2);
    AddCube({0, 0, 0}, {1, 0, 0, 1}).layers = LayerBit(3);  // not in the mask
    AddCube({0, 0, -8}, {0, 1, 0, 1});                      // behind the camera
    AddCube({40, 0, 5}, {0, 1, 0, 1});                      // far off to the side
    AddCube({0, 0, 2000}, {0, 1, 0, 1});                    // past the far plane
    AddCube({-1.2f, 0, 0}, {1, 1, 0, 1}, 0.5f).layers = LayerBit(2);
    const Image img = Draw();
    EXPECT_TRUE(Near(img.Pixel(80, 60), kClear)) << "masked cube is not drawn";
    const RenderStats& s = renderer().Stats();
    EXPECT_EQ(s.meshesLayerCulled, 1);
    // Behind, to the side and past the far plane make three. With the masked cube and the yellow
    // one that accounts for all five: 1 + 3 + 1.
    EXPECT_EQ(s.meshesFrustumCulled, 3);
    EXPECT_EQ(s.meshesDrawn, 1);
    // Projects the middle of the yellow cube's front face, which lies at z 0 - 0.25, to find the
    // pixel to read.
    const Vector3 p = WorldToScreenPoint(frame.cameras[0], {160, 120}, {-1.2f, 0, -0.25f});
    const Color yellow = img.Pixel(static_cast<int>(p.x), 119 - static_cast<int>(p.y));
    EXPECT_TRUE(yellow.r > 0.5f && yellow.g > 0.5f && yellow.b < 0.15f);
}

TEST_F(RenderTest, FrustumCullingKeepsObjectsThatStraddleTheEdge) {
    AddCamera({0, 0, -3});
    // A long thin box: its centre is well outside the view, but its end reaches into it.
    AddCube({0, 0, 0}, {1, 0, 0, 1}).transform =
        glm::scale(glm::translate(Matrix4(1), Vector3(6, 0, 0)), Vector3(10, 2, 1));
    // Confirms the setup: the centre at x 6 projects past the right edge, so culling by centre
    // alone would drop the box. The box spans x 1 to 11, and its near end is what column 150
    // shows.
    ASSERT_GT(WorldToViewportPoint(frame.cameras[0], {160, 120}, {6, 0, 0}).x, 1.0f);
    const Image img = Draw();
    EXPECT_EQ(renderer().Stats().meshesDrawn, 1);
    EXPECT_TRUE(IsRed(img.Pixel(150, 60)));
}

// Compares two independent answers for the same pixel: the colour the renderer drew, and the
// nearest box found by casting that pixel's ray on the CPU. A mismatch means that projection and
// picking disagree.
TEST_F(RenderTest, ScreenPointRayHitsWhatThePixelShows) {
    struct Box {
        Vector3 centre;
        float size;
        Color color;
    };
    const Box boxes[] = {
        {{0, 0, 4}, 1.0f, {1, 0, 0, 1}},        {{-1.5f, 0.8f, 6}, 1.2f, {0, 1, 0, 1}},
        {{1.4f, -0.6f, 3}, 0.8f, {1, 1, 0, 1}}, {{0.3f, 0.2f, 2}, 0.4f, {1, 0, 1, 1}},
        {{0, -3, 8}, 4.0f, {0, 1, 1, 1}},
    };
    Camera& cam = AddCamera({0.2f, 0.5f, -2}, {6, -4, 0});
    cam.clearColor = {0, 0, 0, 1};
    for (const Box& b : boxes)
        AddCube(b.centre, b.color, b.size).material.lit = false;
    const Image img = Draw();
    const ScreenSize screen{160, 120};
    int hits = 0;
    // Steps of 17 and 19 give 7 rows by 9 columns, 63 rays spread over the picture.
    for (int sy = 10; sy < 120; sy += 17) {
        for (int sx = 7; sx < 160; sx += 19) {
            // Pixel centre, screen y up.
            const Ray ray = ScreenPointToRay(frame.cameras[0], screen, {sx + 0.5f, sy + 0.5f});
            float best = 1e9f;
            Color expected{0, 0, 0, 1};
            for (const Box& b : boxes) {
                // Slab test against the box.
                const Vector3 lo = b.centre - b.size * 0.5f, hi = b.centre + b.size * 0.5f;
                // Starting the interval at 0 leaves out whatever lies behind the camera.
                float t0 = 0, t1 = 1e9f;
                for (int a = 0; a < 3; ++a) {
                    const float inv = 1.0f / ray.direction[a];
                    float n = (lo[a] - ray.origin[a]) * inv, f = (hi[a] - ray.origin[a]) * inv;
                    // When the ray runs towards negative on this axis it meets the high side
                    // first. The swap keeps n as the entry and f as the exit.
                    if (n > f) std::swap(n, f);
                    t0 = std::max(t0, n);
                    t1 = std::min(t1, f);
                }
                // t0 is now the latest entry and t1 the earliest exit, so the ray is inside all
                // three slabs only if t0 <= t1. A ray along +z from z -2 meets the first box, z
                // 3.5 to 4.5, at t 5.5 and leaves at 6.5. Keeping the smallest t0 picks the front
                // box, as the depth test does.
                if (t0 <= t1 && t0 < best) {
                    best = t0;
                    expected = b.color;
                }
            }
            const Color shown = img.Pixel(sx, 119 - sy);
            EXPECT_TRUE(Near(shown, expected, 0.05f)) << "pixel " << sx << "," << sy;
            hits += best < 1e9f ? 1 : 0;
        }
    }
    // Rays that miss also match, as black on black, so a picture with nothing in it could pass
    // without this count.
    EXPECT_GT(hits, 10);
    // The centre ray in particular.
    const Ray centre = ScreenPointToRay(frame.cameras[0], screen, {80, 60});
    // (80, 60) is the exact middle of a 160 x 120 screen, so this ray must run along the camera's
    // forward axis.
    EXPECT_GT(glm::dot(centre.direction, CameraForward(frame.cameras[0])), 0.9999f);
}

TEST_F(RenderTest, ManyCopiesOfAMeshBecomeOneInstancedDraw) {
    AddCamera({0, 0, -12});
    // A 10 x 10 grid with centres at x -5.4 to 5.4 and y -4.05 to 4.05. The offsets leave a gap
    // around the origin rather than a cube.
    for (int y = -5; y < 5; ++y)
        for (int x = -5; x < 5; ++x)
            AddCube({x * 1.2f + 0.6f, y * 0.9f + 0.45f, 0}, {1, 0, 0, 1}, 0.5f);
    AddCube({0, 0, 20}, {0, 1, 0, 1}, 20.0f);  // a backdrop: another colour, still the same batch
    const Image img = Draw();
    EXPECT_EQ(renderer().Stats().meshesDrawn, 101);
    // Colour and transform may differ within one draw, so the red cubes and the green backdrop
    // need no separate calls.
    EXPECT_EQ(renderer().Stats().drawCalls, 1);
    // The four middle cubes leave x -0.35 to 0.35 and y -0.2 to 0.2 open, and the centre pixel
    // looks through that gap.
    EXPECT_TRUE(IsGreen(img.Pixel(80, 60))) << "the backdrop between the cubes";
    for (const MeshInstance& m : frame.meshes) {
        // Column 3 of the transform is its translation, which is the centre of the instance.
        const Vector3 p = WorldToScreenPoint(frame.cameras[0], {160, 120}, Vector3(m.transform[3]));
        // A centre outside the picture has no pixel to read, and indexing the image with it would
        // be out of range.
        if (p.x < 0 || p.x >= 160 || p.y < 0 || p.y >= 120) continue;
        const Color c = img.Pixel(static_cast<int>(p.x), 119 - static_cast<int>(p.y));
        EXPECT_TRUE(m.material.color.r > 0.5f ? IsRed(c) : IsGreen(c)) << "every instance drawn where it is";
    }
    // A state change (unlit) splits the batch.
    frame.meshes.back().material.lit = false;
    Draw();
    // One hundred lit cubes in one draw and the unlit backdrop in another.
    EXPECT_EQ(renderer().Stats().drawCalls, 2);
}

TEST_F(RenderTest, LinesAndParticlesDraw) {
    AddCamera({0, 0, -5});
    frame.cameras[0].clearColor = {0, 0, 0, 1};
    Line line;
    line.points = {{-3, 0, 0}, {0, 0.2f, 0}, {3, 0, 0}};
    line.width = 0.3f;
    line.color = {0, 1, 0, 1};
    frame.lines.push_back(line);
    Image img = Draw();
    EXPECT_TRUE(IsGreen(img.Pixel(20, 61)));
    EXPECT_TRUE(Near(img.Pixel(80, 20), {0, 0, 0, 1}));
    EXPECT_EQ(renderer().Stats().linesDrawn, 1);

    ParticleSettings settings;
    settings.startColor = {1, 0, 0, 1};
    settings.startSize = 1.5f;
    settings.shape = EmitShape::Point;
    // A point emitter with no speed keeps all three particles on the same spot, so they overlap at
    // the pixel checked below.
    settings.startSpeed = 0;
    ParticleSystem particles(settings);
    // A zero time step moves the emitter to (0, 1.5, 0) without ageing anything. It has to come
    // before Emit, since the particles are expected at that position.
    particles.Update(0, {0, 1.5f, 0});
    particles.Emit(3);
    ParticleDraw draw;
    draw.particles = particles.Particles();
    frame.particles.push_back(draw);
    const Vector3 p = WorldToScreenPoint(frame.cameras[0], {160, 120}, {0, 1.5f, 0});
    img = Draw();
    EXPECT_TRUE(img.Pixel(80, 119 - static_cast<int>(p.y)).r > 0.6f) << "soft dots are opaque in the middle";
    EXPECT_EQ(renderer().Stats().particlesDrawn, 3);
}

TEST_F(RenderTest, LinearFogFadesDistantObjects) {
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1}).material.lit = false;
    frame.fog = {true, {0, 1, 0, 1}, 1.0f, 4.5f};
    // The front face is 2.5 m away: (4.5 - 2.5) / (4.5 - 1) of the red is kept.
    const Color c = Draw().Pixel(80, 60);
    EXPECT_NEAR(c.r, 2.0f / 3.5f, 0.03f);
    // The rest is fog colour: (2.5 - 1) / 3.5 = 0.43 green, against 0.57 red.
    EXPECT_NEAR(c.g, 1.5f / 3.5f, 0.03f);
}

// Lighting and fog are worked out per vertex; on flat faces under a directional light, with fog along the
// view axis, the picture is the per-pixel reference's.
TEST_F(RenderTest, PerVertexLightingAndFogMatchThePerPixelReference) {
    AddCamera({0, 1.5f, -4}, {20, 0, 0});
    frame.light.direction = Math::Normalized(Vector3(0.4f, -1, 0.6f));
    frame.light.intensity = 1.1f;
    MeshInstance floor;
    // One cell is just two triangles, so values worked out at the corners are interpolated across
    // the entire floor, where an error would be easiest to see.
    floor.mesh = renderer().CreateMesh(Primitives::Plane(1), "floor");
    floor.material.color = {0.8f, 0.7f, 0.6f, 1};
    floor.material.lit = true;
    floor.transform = glm::scale(Matrix4(1), Vector3(3));
    frame.meshes.push_back(floor);
    AddCube({0.8f, 0.5f, 2}, {1, 0, 0, 1}).material.lit = true;
    AddCube({-1.5f, 0.5f, 6}, {0, 1, 0, 1}).material.lit = false;
    for (bool fog : {false, true}) {
        frame.fog = {fog, {0.6f, 0.7f, 0.9f, 1}, 3.0f, 12.0f};
        // This switch stays set on the renderer between draws, so it is written before each
        // picture, on both passes of the loop.
        renderer().Planning().referenceShading = true;
        const Image reference = Draw();
        renderer().Planning().referenceShading = false;
        const Image fast = Draw();
        int differ = 0;
        for (int y = 0; y < fast.height; ++y)
            for (int x = 0; x < fast.width; ++x)
                differ += Near(fast.Pixel(x, y), reference.Pixel(x, y), 0.02f) ? 0 : 1;
        EXPECT_EQ(differ, 0) << (fog ? "with fog" : "without fog");
    }
}

TEST_F(RenderTest, ScreenshotIsAValidPngOfTheDrawableSize) {
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1});
    renderer().Render(frame);
    Engine::Testing::TempFolder folder("render-shot");
    const auto path = folder / "shot.png";
    // Saves the picture from the Render call above; reading the file back checks encoding, size
    // and row order together.
    ASSERT_TRUE(renderer().SaveScreenshot(path));
    const Image back = LoadImageFile(path);
    ASSERT_EQ(back.width, 160);
    ASSERT_EQ(back.height, 120);
    EXPECT_TRUE(IsRed(back.Pixel(80, 60)));
    EXPECT_TRUE(Near(back.Pixel(0, 0), kClear));

    // Starts after the successful save, so it collects only what the failing one logs.
    Log::Capture capture;
    EXPECT_FALSE(renderer().SaveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "/nonexistent-dir/shot.png"));
}

TEST_F(RenderTest, BrokenShaderLogsItsNameAndItsDrawIsSkipped) {
    Log::Capture capture;
    const ShaderHandle broken = renderer().CreateShader(
        "wobbly water", "void main() { gl_Position = vec4(0.0); }", "void main() { oops }");
    // A shader that fails to compile still gets a real handle. Materials can name it, and
    // ShaderUsable is the way to ask whether it works.
    EXPECT_FALSE(broken.IsNull());
    EXPECT_FALSE(renderer().ShaderUsable(broken));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "wobbly water"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "fragment"));

    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1}).material.shader = broken;
    // A healthy cube beside the broken one shows that just the affected draw is dropped, not the
    // whole frame.
    AddCube({1.2f, 0, 0}, {0, 1, 0, 1}, 0.5f);
    const Image img = Draw();
    EXPECT_TRUE(Near(img.Pixel(80, 60), kClear));
    EXPECT_EQ(renderer().Stats().skippedDraws, 1);
    EXPECT_EQ(renderer().Stats().meshesDrawn, 1);
    // The single error is the one logged at creation; it holds both the shader's name and the
    // failing stage.
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u) << "the skipped draw adds no GL errors";
}

TEST_F(RenderTest, CustomShaderUsesTheBuiltInInterface) {
    // The shader's side of the contract: position at location 0, the instance's model matrix as
    // four columns at locations 4 to 7, and the camera matrix in u_viewProjection. The mat4 is
    // rebuilt from those columns in order.
    const char* vertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0); }
)";
    const char* fragment = R"(
layout(location = 0) out vec4 o_color;
void main() { o_color = vec4(1.0, 0.0, 1.0, 1.0); }
)";
    Log::Capture capture;
    const ShaderHandle magenta = renderer().CreateShader("magenta", vertex, fragment);
    ASSERT_TRUE(renderer().ShaderUsable(magenta));
    AddCamera({0, 0, -3});
    AddCube({0, 0, 0}, {1, 0, 0, 1}).material.shader = magenta;
    // The fragment shader ignores the material colour, so magenta instead of red proves that the
    // custom shader ran.
    EXPECT_TRUE(Near(Draw().Pixel(80, 60), {1, 0, 1, 1}));
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
}

TEST_F(RenderTest, DestroyedMeshAssertsAndIsSkipped) {
    AddCamera({0, 0, -3});
    const MeshHandle temp = renderer().CreateMesh(Primitives::Sphere(), "temp");
    MeshInstance m;
    m.mesh = temp;
    frame.meshes.push_back(m);
    renderer().DestroyMesh(temp);
    EXPECT_EQ(renderer().MeshBounds(temp), nullptr);
    AssertCapture asserts;
    Draw();
    Draw();
    // Two frames were drawn, yet this is 1 because the statistics start again with each render.
    // The assert count below adds up over both.
    EXPECT_EQ(renderer().Stats().skippedDraws, 1);
    EXPECT_EQ(asserts.Count(), 2u) << "every frame that names it";
    // The slot is reused with a new generation: the old handle stays dead.
    const MeshHandle again = renderer().CreateMesh(Primitives::Sphere(), "again");
    // Handles must compare unequal even when they share a slot, or the old one would silently
    // start to name the new mesh.
    EXPECT_NE(again, temp);
    EXPECT_EQ(renderer().MeshBounds(temp), nullptr);
}

TEST_F(RenderTest, BadResourcesAreRefusedWithAnError) {
    Log::Capture capture;
    MeshData broken = Primitives::Quad();
    broken.indices.push_back(42);
    EXPECT_TRUE(renderer().CreateMesh(broken, "broken quad").IsNull());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "broken quad"));
    EXPECT_TRUE(renderer().CreateTexture(Image{}, {}, "nothing").IsNull());
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "nothing"));
    const TextureHandle t = renderer().CreateTexture(Image::Filled(4, 4, {1, 1, 1, 1}));
    // A 2 x 2 region at (3, 3) would reach column and row 5 of a 4 x 4 texture.
    EXPECT_FALSE(renderer().UpdateTexture(t, 3, 3, Image::Filled(2, 2, {1, 1, 1, 1})));
    // The region fits, but the pixels are alpha only while the texture holds colour.
    EXPECT_FALSE(renderer().UpdateTexture(t, 0, 0, Image::FilledAlpha(2, 2, 9)));
    EXPECT_FALSE(renderer().UpdateTexture(TextureHandle{}, 0, 0, Image::Filled(1, 1, {})));
    // One error for the mesh, one for the empty texture and one for each of the three refused
    // updates.
    EXPECT_EQ(capture.Count(Log::Level::Error), 5u);
}

TEST_F(RenderTest, NoCameraClearsToTheBackground) {
    frame.backgroundColor = {0, 1, 0, 1};
    // With no camera in the list, the frame's own background colour is what fills the picture.
    EXPECT_TRUE(IsGreen(Draw().Pixel(10, 10)));
}
