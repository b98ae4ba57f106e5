// The null renderer and the headless window: same API, same planning, no pixels.
#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/Primitives.h"
#include "engine/testing/TempFolder.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

// A frame that uses every kind of content.
struct RichFrame {
    Frame frame;
    ParticleSystem particles;

    // The mesh and texture handles belong to the renderer passed in, so each renderer needs a
    // RichFrame of its own.
    RichFrame(Renderer& r) {
        const MeshHandle cube = r.CreateMesh(Primitives::Cube(), "cube");
        const TextureHandle tex = r.CreateTexture(Image::Filled(4, 4, {1, 0, 0, 1}));
        Camera world;
        world.position = {0, 1, -6};
        // The two masks are complements: this camera takes every layer but 7 and the next one only
        // layer 7, so no mesh is drawn by both.
        world.cullingMask = ~LayerBit(7);
        frame.cameras.push_back(world);
        Camera weapon = world;
        weapon.cullingMask = LayerBit(7);
        weapon.depth = 1;
        // Clearing depth alone leaves the colours already drawn in place.
        weapon.clear = ClearMode::DepthOnly;
        frame.cameras.push_back(weapon);
        for (int i = 0; i < 20; ++i) {
            MeshInstance m;
            m.mesh = cube;
            m.material.mainTexture = tex;
            // x runs from -10 to 9 and z cycles through 0 to 3, which spreads the row in front of
            // the cameras at z = -6.
            m.transform =
                glm::translate(Matrix4(1), Vector3(static_cast<float>(i - 10), 0, static_cast<float>(i % 4)));
            frame.meshes.push_back(m);
        }
        // The only mesh on layer 7. The 1 + 19 layer-culled meshes expected below come from this
        // line.
        frame.meshes[3].layers = LayerBit(7);
        // 44 units behind the world camera, so at least one mesh is sure to be culled by the
        // frustum.
        frame.meshes[4].transform = glm::translate(Matrix4(1), Vector3(0, 0, -50));  // behind
        Sprite s;
        s.position = {0, 1, 2};
        s.texture = tex;
        frame.sprites.push_back(s);
        Line l;
        l.points = {{-1, 0, 0}, {1, 0, 0}};
        frame.lines.push_back(l);
        particles.Settings().shape = EmitShape::Point;
        particles.Update(0, {0, 1, 0});
        // particlesDrawn is expected to equal this number.
        particles.Emit(5);
        ParticleDraw d;
        d.particles = particles.Particles();
        frame.particles.push_back(d);
        ScreenQuad q;
        q.rect = {5, 5, 20, 10};
        frame.screen.push_back(q);
    }
};

// Compares the counters one by one, so a failure names the decision that differs. Whoever adds a
// counter to RenderStats should add it here too.
void ExpectSameCounts(const RenderStats& a, const RenderStats& b) {
    EXPECT_EQ(a.cameras, b.cameras);
    EXPECT_EQ(a.meshesDrawn, b.meshesDrawn);
    EXPECT_EQ(a.meshesFrustumCulled, b.meshesFrustumCulled);
    EXPECT_EQ(a.meshesLayerCulled, b.meshesLayerCulled);
    EXPECT_EQ(a.spritesDrawn, b.spritesDrawn);
    EXPECT_EQ(a.linesDrawn, b.linesDrawn);
    EXPECT_EQ(a.particlesDrawn, b.particlesDrawn);
    EXPECT_EQ(a.screenQuads, b.screenQuads);
    EXPECT_EQ(a.skippedDraws, b.skippedDraws);
}

}  // namespace

TEST(NullRenderer, AcceptsTheSameFrameAndCountsLikeTheGpuRenderer) {
    auto null = Renderer::CreateNull({160, 120});
    EXPECT_TRUE(null->IsNull());
    RichFrame content(*null);
    // Starts after the content is built, so only errors from Render itself are counted.
    Log::Capture capture;
    null->Render(content.frame);
    // A reference into the null renderer, which is still alive at the final comparison; the GPU
    // renderer keeps its own statistics.
    const RenderStats& s = null->Stats();
    EXPECT_EQ(s.cameras, 2);
    EXPECT_EQ(s.meshesLayerCulled, 1 + 19);  // layer-7 cube for the world camera, the rest for the weapon one
    EXPECT_GE(s.meshesFrustumCulled, 1);
    // 20 meshes times 2 cameras make 40 pairs, and each pair must end in exactly one of the three
    // counters.
    EXPECT_EQ(s.meshesDrawn + s.meshesFrustumCulled + s.meshesLayerCulled, 40);
    EXPECT_EQ(s.particlesDrawn, 5);
    EXPECT_EQ(s.screenQuads, 1);
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);

    // Same frame through a GPU renderer: same decisions.
    auto window = MakeOffscreenWindow();
    // The checks above have already run by now, so a machine without GL still tests the null
    // renderer on its own.
    if (!window) GTEST_SKIP() << "no GL context for the comparison";
    RichFrame gpuContent(window->GetRenderer());
    window->GetRenderer().Render(gpuContent.frame);
    ExpectSameCounts(s, window->GetRenderer().Stats());
}

TEST(NullRenderer, HandlesBehaveAndThereAreNoPixels) {
    auto r = Renderer::CreateNull({320, 200});
    EXPECT_EQ(r->DrawableSize().width, 320);
    const MeshHandle m = r->CreateMesh(Primitives::Sphere());
    ASSERT_FALSE(m.IsNull());
    ASSERT_NE(r->MeshBounds(m), nullptr);
    // The unit sphere has radius 0.5. Its bounds are known although there is no GPU to upload it
    // to.
    EXPECT_NEAR(r->MeshBounds(m)->max.y, 0.5f, 1e-4);
    const TextureHandle t = r->CreateTexture(Image::FilledAlpha(8, 8, 0));
    EXPECT_TRUE(r->UpdateTexture(t, 2, 2, Image::FilledAlpha(2, 2, 1)));
    // Nothing is compiled here, so even text that is no shader counts as usable.
    EXPECT_TRUE(r->ShaderUsable(r->CreateShader("anything", "body", "body")));
    r->DestroyMesh(m);
    // Asking for the bounds of a destroyed mesh gives null, which later tests use to recognise a
    // dead handle.
    EXPECT_EQ(r->MeshBounds(m), nullptr);
    EXPECT_TRUE(r->ReadPixels().Empty());
    Engine::Testing::TempFolder folder("render-headless");
    Log::Capture capture;
    // There are no pixels to save, so this must return false and log the file name.
    EXPECT_FALSE(r->SaveScreenshot(folder / "never.png"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "never.png"));
}

TEST(NullRenderer, AMeshHandleNeverNamesALaterMeshInItsSlot) {
    auto r = Renderer::CreateNull();
    const MeshData sphere = Primitives::Sphere();
    const MeshHandle first = r->CreateMesh(sphere);
    r->DestroyMesh(first);
    // Thousands of meshes come and go through the same slot over a long session.
    for (int i = 0; i < 5000; ++i) {
        const MeshHandle later = r->CreateMesh(sphere);
        // ASSERT stops at the first reuse that fails instead of reporting thousands. A reuse count
        // that wrapped within these 5000 rounds would show up here as an equal handle.
        ASSERT_NE(later, first) << "reuse " << i;
        ASSERT_EQ(r->MeshBounds(first), nullptr) << "reuse " << i;
        r->DestroyMesh(later);
    }
}

TEST(NullRenderer, StaleHandlesAssertAndChangeNothing) {
    auto r = Renderer::CreateNull();
    const MeshHandle mesh = r->CreateMesh(Primitives::Sphere());
    const TextureHandle texture = r->CreateTexture(Image::FilledAlpha(4, 4, 0));
    r->DestroyMesh(mesh);
    r->DestroyTexture(texture);
    // If stale handles were matched by slot alone, the DestroyMesh below would remove this cube.
    const MeshHandle other = r->CreateMesh(Primitives::Cube());  // in the freed slot
    // Starts after the two valid destroys, so only the stale uses that follow are counted.
    AssertCapture asserts;
    r->DestroyMesh(mesh);
    EXPECT_FALSE(r->UpdateTexture(texture, 0, 0, Image::FilledAlpha(1, 1, 1)));
    r->DestroyTexture(texture);
    Frame frame;
    frame.cameras.push_back(Camera{});
    MeshInstance instance;
    instance.mesh = mesh;
    frame.meshes.push_back(instance);
    r->Render(frame);
    // One each for DestroyMesh, UpdateTexture, DestroyTexture and the instance drawn by Render.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Contains("UpdateTexture"));
    // Only the cube is left: the stale destroy neither removed it nor lowered the count a second
    // time.
    EXPECT_EQ(r->MeshCount(), 1u);
    EXPECT_NE(r->MeshBounds(other), nullptr);
    EXPECT_EQ(r->MeshBounds(mesh), nullptr) << "asking about a handle is no error";
    r->DestroyMesh(MeshHandle{});
    EXPECT_EQ(asserts.Count(), 4u) << "a null handle names nothing and is no error";
}

TEST(HeadlessWindow, HasTheNullRendererAndNoSdlWindow) {
    WindowSettings settings;
    settings.headless = true;
    settings.width = 640;
    settings.height = 360;
    settings.targetFrameRate = 0;
    auto w = Window::Create(settings);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->IsHeadless());
    EXPECT_EQ(w->Api(), GraphicsApi::None);
    EXPECT_TRUE(w->GetRenderer().IsNull());
    EXPECT_EQ(w->DrawableSize().width, 640);
    EXPECT_TRUE(w->PumpEvents());
    w->Present();
    ScreenSize resized{};
    // The callback writes to a local by reference, so the local must outlive any resize. SetSize
    // has to call it before returning, because the result is read on the next line.
    w->OnResized([&](ScreenSize s) { resized = s; });
    w->SetSize(800, 600);
    EXPECT_EQ(resized.width, 800);
    // The renderer must follow the window's new size, not only the callback.
    EXPECT_EQ(w->GetRenderer().DrawableSize().height, 600);
}
