// The render world around the picture: 2D quads from the interface, screenshots, installing on another
// window, and the headless run with the null renderer.
#include "Fixture.h"
#include "engine/core/Log.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

TEST_F(RenderSceneTest, SubmittedScreenQuadsAreDrawnOverTheSceneForOneFrame) {
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    // A rect is x, y, width and height in pixels. The second covers columns 70 to 89 and rows 50
    // to 69, so the centre pixel (80, 60) lies inside it.
    ScreenQuad quads[2];
    quads[0].rect = {0, 0, 20, 10};  // top-left corner
    quads[0].color = {0, 1, 0, 1};
    quads[1].rect = {70, 50, 20, 20};  // over the cube
    quads[1].color = {1, 1, 1, 1};
    render->SubmitScreenQuads(quads);
    Image img = Draw();
    EXPECT_TRUE(Near(img.Pixel(5, 5), {0, 1, 0, 1}));
    // Row 115 mirrors row 5 in a picture 120 high. If rows counted from the bottom, the green quad
    // would appear here.
    EXPECT_TRUE(Near(img.Pixel(5, 115), kSky)) << "rows count from the top";
    EXPECT_TRUE(Near(img.Pixel(80, 60), {1, 1, 1, 1})) << "drawn after the camera";
    EXPECT_EQ(render->Stats().screenQuads, 2);

    // Nothing is submitted before this draw, so a quad still on screen would be left over from the
    // frame before.
    img = Draw();
    EXPECT_TRUE(Near(img.Pixel(5, 5), kSky)) << "quads last one frame";
    EXPECT_TRUE(IsRed(img.Pixel(80, 60)));
    EXPECT_EQ(render->Stats().screenQuads, 0);
}

TEST_F(RenderSceneTest, BeforeDrawSubscribersAddToTheFrameInStepWithIt) {
    AddCamera("Camera", {0, 0, -3});
    // Starts at a value no frame has, so the comparison below also fails if the handler never
    // runs.
    long long drawnAt = -1;
    // The handler writes to locals by reference, so it may only be called while this test is
    // running. It adds its quad straight to the frame being built, without SubmitScreenQuads.
    render->BeforeDraw().Subscribe([&](Frame& frame) {
        ScreenQuad q;
        q.rect = {0, 0, 10, 10};
        q.color = {1, 0, 0, 1};
        frame.screen.push_back(q);
        drawnAt = _world->Time().frameCount;
    });
    const Image img = Draw();
    EXPECT_TRUE(IsRed(img.Pixel(4, 4)));
    EXPECT_EQ(drawnAt, _world->Time().frameCount) << "raised in this frame's render phase";
    EXPECT_EQ(render->Stats().screenQuads, 1);
}

TEST_F(RenderSceneTest, ScreenshotsSaveTheDrawnFrame) {
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    const auto requested = _assets.Path() / "requested.png";
    render->RequestScreenshot(requested);
    // The request only notes the path. The file appears once the next frame has been drawn.
    EXPECT_FALSE(std::filesystem::exists(requested));
    _world->Frame();
    ASSERT_TRUE(std::filesystem::exists(requested)) << "saved right after the frame was drawn";
    const Image shot = LoadImageFile(requested);
    ASSERT_EQ(shot.width, 160);
    ASSERT_EQ(shot.height, 120);
    EXPECT_TRUE(IsRed(shot.Pixel(80, 60)));
    EXPECT_TRUE(Near(shot.Pixel(1, 1), kSky));

    // After the run: the last frame is still there to save (it is shown only when the next frame starts).
    const auto after = _assets.Path() / "after.png";
    // Unlike a request, this saves at once from the last drawn frame, so no further frame is
    // needed.
    EXPECT_TRUE(render->SaveScreenshot(after));
    EXPECT_TRUE(IsRed(LoadImageFile(after).Pixel(80, 60)));

    _world->Frame();
    EXPECT_TRUE(std::filesystem::exists(requested));
    Log::Capture capture;
    // The missing folder is not created: the save returns false and logs one error.
    EXPECT_FALSE(render->SaveScreenshot(_assets.Path() / "no-such-folder" / "x.png"));
    EXPECT_EQ(capture.Count(Log::Level::Error), 1u);
}

TEST_F(RenderSceneTest, InstallingOnAnotherWindowKeepsDrawingTheSameScene) {
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    ASSERT_TRUE(IsRed(Centre()));
    const size_t meshes = render->GetRenderer().MeshCount();
    // The new window is half the size each way, so the checks below can tell the new picture from
    // the old one, and its centre is pixel (40, 30).
    RenderWorld& again = RenderWorld::Install(*_world, MakeOffscreenWindow(GraphicsApi::OpenGL33, 80, 60));
    // The same object is reused, so references to the render world stay valid across a second
    // Install.
    EXPECT_EQ(&again, render) << "one render world per world";
    if (again.IsHeadless()) GTEST_SKIP() << "no second GL context";
    const Image img = Draw();
    EXPECT_EQ(img.width, 80);
    EXPECT_TRUE(IsRed(img.Pixel(40, 30)));
    EXPECT_EQ(render->GetRenderer().MeshCount(), meshes) << "the cube mesh was made again on the new GPU";
    EXPECT_EQ(SceneCamera::Main()->PixelWidth(), 80);
}

TEST_F(SceneTest, HeadlessRenderWorldBuildsTheSameFrameWithoutPixels) {
    // Without a window argument the render world comes up headless, with the null renderer.
    RenderWorld& headless = RenderWorld::Install(*_world);
    EXPECT_TRUE(headless.IsHeadless());
    EXPECT_TRUE(headless.GetRenderer().IsNull());
    AddCamera("Camera", {0, 0, -3});
    AddCube("Cube", {0, 0, 0}, {1, 0, 0, 1});
    // The camera at z = -3 looks along +z, so a cube at z = -10 is behind it and has to be culled.
    AddCube("Behind", {0, 0, -10}, {0, 1, 0, 1});
    Log::Capture capture;
    _world->RunFrames(3);
    EXPECT_EQ(headless.Stats().cameras, 1);
    EXPECT_EQ(headless.Stats().meshesDrawn, 1);
    EXPECT_EQ(headless.Stats().meshesFrustumCulled, 1);
    // The frame lists both cubes although one is culled: culling happens after the frame has been
    // built, and shows only in the statistics.
    EXPECT_EQ(headless.LastFrame().meshes.size(), 2u);
    EXPECT_EQ(SceneCamera::Main()->PixelWidth(), 1280);
    // Counted before the save below, which is meant to fail, so an error from that save can't
    // disturb the zero.
    EXPECT_EQ(capture.Count(Log::Level::Error), 0u);
    EXPECT_FALSE(headless.SaveScreenshot(_assets.Path() / "none.png"));
    EXPECT_FALSE(std::filesystem::exists(_assets.Path() / "none.png"));
    EXPECT_FALSE(headless.QuitRequested());
}
