// Sprites, lines and particle effects as scene behaviours.
#include <SDL.h>

#include "Fixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/behaviours/LineRenderer.h"
#include "engine/render/behaviours/ParticleEffect.h"
#include "engine/render/behaviours/SpriteRenderer.h"
#include "engine/render/behaviours/TextureAsset.h"

using namespace Engine;
using namespace Engine::Render;
using namespace Engine::Render::Testing;

namespace {

// A plain function of one colour, the type that the match parameter of CountRow and CountColumn
// takes.
bool IsRedPixel(const Color& c) {
    return IsRed(c);
}

// Pixels of the row (or column) that pass the test.
int CountRow(const Image& img, int row, bool (*match)(const Color&)) {
    // Counts matches over the whole row, not the longest run, so two separate red areas would add
    // up.
    int n = 0;
    for (int x = 0; x < img.width; ++x)
        n += match(img.Pixel(x, row)) ? 1 : 0;
    return n;
}
int CountColumn(const Image& img, int column, bool (*match)(const Color&)) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
        n += match(img.Pixel(column, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(RenderSceneTest, SpriteFacesTheCameraFromEverySide) {
    GameObject* monster = GameObject::Create("Monster");
    SpriteRenderer* sprite = monster->AddBehaviour<SpriteRenderer>();
    sprite->color = {1, 0, 0, 1};
    // Equal sides let the width measured in the first view serve as the yardstick for the height
    // measured later.
    sprite->size = {1, 1};
    SceneCamera* camera = AddCamera("Camera", {0, 0, -4});
    const int front = CountRow(Draw(), 60, IsRedPixel);
    // The later checks compare against this width within a few pixels, so it must be clearly above
    // zero or an empty picture could pass them too.
    ASSERT_GT(front, 20);

    // From the side a flat quad would be edge-on; the sprite turns to stay face-on.
    camera->GetTransform().SetPosition({4, 0, 0});
    // The camera is now on the +x side, and a yaw of -90 turns its view towards -x, back to the
    // origin. The distance is still 4, so the sprite should cover as many pixels as before.
    camera->GetTransform().SetEulerAngles({0, -90, 0});
    EXPECT_NEAR(CountRow(Draw(), 60, IsRedPixel), front, 2);
    // Turning the sprite's own object changes nothing either.
    monster->GetTransform().SetEulerAngles({0, 60, 0});
    EXPECT_NEAR(CountRow(Draw(), 60, IsRedPixel), front, 2);

    // Seen from above at 60 degrees: a free sprite still shows its full height, an upright one leans away.
    monster->GetTransform().SetEulerAngles({0, 0, 0});
    camera->GetTransform().SetPosition(
        {0, 4 * std::sin(60 * Math::Deg2Rad), -4 * std::cos(60 * Math::Deg2Rad)});
    // With a pitch of 60 the camera at about (0, 3.46, -2) looks down at the origin, again from 4
    // units away, so only the angle has changed.
    camera->GetTransform().SetEulerAngles({60, 0, 0});
    const int fullHeight = CountColumn(Draw(), 80, IsRedPixel);
    EXPECT_NEAR(fullHeight, front, 3);
    sprite->yAxisOnly = true;
    const int uprightHeight = CountColumn(Draw(), 80, IsRedPixel);
    // An upright sprite seen from 60 degrees above shows about cos 60 = 0.5 of its height. The
    // bounds of 0.3 and 0.7 leave room for perspective and rounding.
    EXPECT_LT(uprightHeight, fullHeight * 0.7f);
    EXPECT_GT(uprightHeight, fullHeight * 0.3f);
}

TEST_F(RenderSceneTest, SpriteShowsItsTextureAndPicksUpNewPixels) {
    TextureAsset image;  // made in code, as the game does for generated pictures
    image.SetImage(Image::Filled(4, 4, {0, 1, 0, 1}));
    SpriteRenderer* sprite = GameObject::Create("Sprite")->AddBehaviour<SpriteRenderer>();
    sprite->SetTexture(&image);
    AddCamera("Camera", {0, 0, -3});
    EXPECT_TRUE(Near(Centre(), {0, 1, 0, 1}));
    // The sprite is not told about the change: it still points to the same asset, and drawing has
    // to notice that the pixels are new.
    image.SetImage(Image::Filled(4, 4, {1, 0, 1, 1}));
    EXPECT_TRUE(Near(Centre(), {1, 0, 1, 1})) << "the new pixels were uploaded";
    EXPECT_TRUE(sprite->SetColor("_Color", {1, 0, 0, 1}));
    // Magenta (1, 0, 1) times red (1, 0, 0) leaves red alone.
    EXPECT_TRUE(Near(Centre(), {1, 0, 0, 1})) << "colour multiplies the image";
    // The texture is a local and is gone when the test returns, while the world belongs to the
    // fixture and lives longer. Without this line the sprite would be left with a dangling
    // pointer.
    sprite->SetTexture(nullptr);  // the asset goes before the world does
}

TEST_F(RenderSceneTest, LinePointsFollowTheirObjectUnlessInWorldSpace) {
    AddCamera("Camera", {0, 0, -3});
    GameObject* drawer = GameObject::Create("Beam");
    LineRenderer* line = drawer->AddBehaviour<LineRenderer>();
    // The line runs along x through the origin, so it crosses the centre pixel for as long as its
    // object stays put.
    line->SetPoints({{-1, 0, 0}, {1, 0, 0}});
    line->width = 0.2f;
    line->color = {1, 0, 0, 1};
    // Opaque blending puts the line's colour on screen unmixed with the sky behind it.
    line->blend = BlendMode::Opaque;
    Image img = Draw();
    EXPECT_TRUE(IsRedPixel(img.Pixel(80, 60)));
    EXPECT_EQ(render->Stats().linesDrawn, 1);

    // At a width of 0.2 the moved line covers y from 0.5 to 0.7, well clear of the centre.
    drawer->GetTransform().SetPosition({0, 0.6f, 0});
    img = Draw();
    EXPECT_FALSE(IsRedPixel(img.Pixel(80, 60)));
    const int upRow =
        img.height - 1 - static_cast<int>(SceneCamera::Main()->WorldToScreenPoint({0, 0.6f, 0}).y);
    EXPECT_TRUE(IsRedPixel(img.Pixel(80, upRow))) << "local points moved with the object";

    // The object stays at y = 0.6. Only the reading of the points changes, so the line returns to
    // y = 0 and the centre turns red again.
    line->useWorldSpace = true;
    line->textureOffset = {0.25f, 0};  // what a scrolling beam moves each frame
    EXPECT_TRUE(IsRedPixel(Centre())) << "world points stay put";
    ASSERT_EQ(render->LastFrame().lines.size(), 1u);
    EXPECT_EQ(render->LastFrame().lines[0].textureOffset, Vector2(0.25f, 0));
    // An identity matrix in the frame shows that the object's transform was left out, not merely
    // that the pixel happens to match.
    EXPECT_EQ(render->LastFrame().lines[0].transform, Matrix4(1.0f));

    line->SetPointCount(1);
    EXPECT_FALSE(IsRedPixel(Centre())) << "one point draws nothing";
    // With one point left, index 3 is out of range. The call refuses it and does not grow the
    // list.
    EXPECT_FALSE(line->SetPoint(3, {0, 0, 0}));
    line->SetPointCount(2);
    // The old second point at x = 1 does not come back: growing repeats the last remaining point,
    // here the first.
    EXPECT_EQ(line->points[1], line->points[0]) << "grown with copies of the last point";
}

TEST_F(RenderSceneTest, ParticleEffectPlaysStopsAndTakesItsStartColour) {
    // Zero speed and a point shape pile the particles up on the spot where the camera looks, so
    // the centre pixel shows their colour. The black background adds nothing to it.
    AddScene("Effects", R"({"objects": [
        {"name": "Camera", "position": [0, 0, -3], "behaviours": [
            {"type": "Engine::Render::SceneCamera", "backgroundColor": "#000000FF"}]},
        {"name": "Pickup", "children": [
            {"name": "Glow", "behaviours": [
                {"type": "Engine::Render::ParticleEffect", "playOnEnable": true, "looping": true,
                 "duration": 1, "burstCount": 40, "emissionRate": 40, "startSpeed": 0, "startLifetime": 0.5,
                 "startSize": 0.6, "endColor": [1, 1, 1, 1], "startColor": "#FFFFFFFF", "shape": "Point",
                 "blend": "AlphaBlend"}]}]}
    ]})");
    _world->SetActiveScene(_world->FindScene("Effects"));
    GameObject* pickup = _world->FindScene("Effects")->Find("Pickup");
    ASSERT_NE(pickup, nullptr);
    // What the game does to a pickup's glow: the first effect on the object or below turns opaque red.
    ParticleEffect* glow = pickup->GetBehaviourInChildren<ParticleEffect>();
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsPlaying()) << "played when enabled";
    // The effect started in white when it was enabled. Those particles have to go before the
    // replay, as white ones left among the red would raise the green checked below.
    glow->StopAndClear();
    glow->SetStartColor({1, 0, 0, 1});
    glow->Play();
    const Color c = Centre();
    // The burst of 40 comes out when the effect plays, so one frame is enough to pass 30.
    EXPECT_GT(glow->ParticleCount(), 30u);
    EXPECT_GT(c.r, 0.5f);
    EXPECT_LT(c.g, 0.15f);
    EXPECT_GT(render->Stats().particlesDrawn, 0);

    // Paused game: particles keep their age.
    Time::SetTimeScale(0);
    const size_t frozen = glow->ParticleCount();
    // At 60 frames a second this would be a full second, twice the particles' lifetime. An
    // unchanged count means that time really stood still for them.
    _world->RunFrames(60);
    EXPECT_EQ(glow->ParticleCount(), frozen);
    // The time scale is a global setting. It has to go back to 1, or the particles below would
    // never run out.
    Time::SetTimeScale(1);

    // Authored callbacks call "Stop" by name: emission ends, live particles stay.
    const MethodInfo* stop = ParticleEffect::StaticType().FindMethod("Stop");
    ASSERT_NE(stop, nullptr);
    // Called through the type's method table, as an authored callback would do it. Stop takes no
    // arguments, hence the null.
    stop->invoke(glow, nullptr);
    EXPECT_FALSE(glow->IsPlaying());
    EXPECT_TRUE(glow->IsAlive()) << "live particles finish their lives";
    _world->RunFrames(40);  // 0.66 s: past the lifetime
    EXPECT_FALSE(glow->IsAlive());
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 1}));

    glow->Play();
    _world->Frame();
    // The parent is switched off, not the effect's own object, so the clearing has to reach a
    // child that is inactive only through its parent.
    pickup->SetActive(false);
    EXPECT_EQ(glow->ParticleCount(), 0u) << "disabling clears the effect";
    EXPECT_TRUE(Near(Centre(), {0, 0, 0, 1}));
}

TEST_F(RenderSceneTest, ParticleEffectClampsAuthoredNumbersPastItsLimitsWithAnErrorLine) {
    // The limits are applied while the scene loads, so the capture must be in place before that.
    Log::Capture capture;
    LoadScene("Effects", R"({"objects": [
        {"name": "Sparks", "behaviours": [
            {"type": "Engine::Render::ParticleEffect", "emissionRate": 1e20, "burstCount": 2147483647,
             "maxParticles": 2000000000}]}
    ]})");
    // The message names both the object and the field, which is what an author needs to find the
    // number in the scene file.
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "ParticleEffect on \"Sparks\": emissionRate"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "burstCount 2147483647 is above the limit"));
    EXPECT_TRUE(capture.Contains(Log::Level::Error, "maxParticles 2000000000 is above the limit"));
    ParticleEffect* sparks = _world->FindScene("Effects")->Find("Sparks")->GetBehaviour<ParticleEffect>();
    ASSERT_NE(sparks, nullptr);
    _world->RunFrames(10);  // a sixth of a second at the clamped rate fills the emitter
    // The count must match the limit exactly: fewer would mean that the clamped numbers no longer
    // fill the emitter, more that the limit is not kept.
    EXPECT_EQ(sparks->ParticleCount(), static_cast<size_t>(kMaxParticlesPerEmitter));
}

TEST_F(RenderSceneTest, AMinimisedWindowDrawsNothingWhileTheWorldTicksOn) {
    AddCamera("Camera", {0, 0, -3});
    int drawn = 0;
    render->BeforeDraw().Subscribe([&](Frame&) { ++drawn; });
    // Queues a window event as the system would. It carries the id of the window whose GL context
    // is current, so that the event is addressed to the window under test.
    auto send = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        SDL_PushEvent(&e);
    };
    _world->RunFrames(2);
    EXPECT_EQ(drawn, 2);
    send(SDL_WINDOWEVENT_MINIMIZED);
    _world->Frame();  // the event arrives at the start of this frame
    const double before = _world->Time().gameTime;
    // Reset after the frame that took in the event, so the count covers just the three minimised
    // frames.
    drawn = 0;
    _world->RunFrames(3);
    EXPECT_EQ(drawn, 0);
    EXPECT_GT(_world->Time().gameTime, before) << "game time goes on";
    send(SDL_WINDOWEVENT_RESTORED);
    _world->RunFrames(2);
    // The restore event is handled at the start of the first of these frames, so that frame
    // already draws and both count.
    EXPECT_EQ(drawn, 2);
}

TEST_F(RenderSceneTest, AParticleEffectPastItsCullDistanceFromTheCameraStaysSilent) {
    // The camera is at the origin, so the z positions are the distances: 10 is within the cull
    // distance of 30 and 40 is past it. With no looping and no emission rate, particles can come
    // only from the burst, and a count above zero means the effect played.
    AddScene("Sparks", R"({"objects": [
        {"name": "Camera", "behaviours": [{"type": "Engine::Render::SceneCamera"}]},
        {"name": "Near", "position": [0, 0, 10], "behaviours": [
            {"type": "Engine::Render::ParticleEffect", "cullDistance": 30, "looping": false, "burstCount": 12,
             "emissionRate": 0}]},
        {"name": "Far", "position": [0, 0, 40], "behaviours": [
            {"type": "Engine::Render::ParticleEffect", "cullDistance": 30, "looping": false, "burstCount": 12,
             "emissionRate": 0}]},
        {"name": "Unculled", "position": [0, 0, 400], "behaviours": [
            {"type": "Engine::Render::ParticleEffect", "looping": false, "burstCount": 12,
             "emissionRate": 0}]}]})");
    Scene* sparks = _world->FindScene("Sparks");
    _world->SetActiveScene(sparks);
    _world->Frame();
    // The result of the lookup is used unchecked, so the name has to be an object in this scene.
    auto effect = [&](const char* name) { return sparks->Find(name)->GetBehaviour<ParticleEffect>(); };
    EXPECT_GT(effect("Near")->ParticleCount(), 0u);
    EXPECT_EQ(effect("Far")->ParticleCount(), 0u) << "past its cull distance";
    EXPECT_GT(effect("Unculled")->ParticleCount(), 0u) << "no cull distance: any distance";

    // The distance is taken when it plays: brought near, it plays again.
    sparks->Find("Far")->GetTransform().SetPosition({0, 0, 20});
    // The one-shot effect has missed its burst, and moving it does not bring that back. It needs a
    // new Play, now from 20 units away.
    effect("Far")->Play();
    _world->Frame();
    EXPECT_GT(effect("Far")->ParticleCount(), 0u);
}
