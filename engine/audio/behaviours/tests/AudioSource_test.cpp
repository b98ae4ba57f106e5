// Sources on scene objects, on the headless output (playback keeps time with the frames): play, stop,
// ends, loops, enable and disable, authored settings, following the object, clean-up, pausing.
#include "engine/audio/behaviours/AudioSource.h"
#include "Fixture.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// Installs headless audio before each test and builds speaker objects with a clip. Tests create or
// load their scene before making sources, and the AudioWorld pointer stays valid when audio is
// installed again.
class Sources : public AudioWorldTest {
protected:
    void SetUp() override {
        AudioWorldTest::SetUp();
        audio = &Install(OutputKind::Headless);
    }
    AudioSource* MakeSource(const char* clip = "audio/tone.clip.json", bool loop = false) {
        auto* s = GameObject::Create("Speaker")->AddBehaviour<AudioSource>();
        s->SetClip(Assets::Load<ClipAsset>(clip));
        s->SetLoop(loop);
        return s;
    }
    AudioWorld* audio = nullptr;
};

}  // namespace

// Frames last 1/60 s, so 27 frames are 0.45 s and the clip is still playing; 6 more make 0.55 s,
// past its 0.5 s end.
TEST_F(Sources, NonLoopingClipEndsAfterItsLengthAndSaysSoOnce) {
    _world->CreateScene("Test");
    AudioSource* s = MakeSource();
    int ended = 0;
    s->Ended.Subscribe([&] { ++ended; });
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    _world->RunFrames(27);  // 0.45 s of the 0.5 s clip
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.45f, 0.02f);
    EXPECT_EQ(ended, 0);
    _world->RunFrames(6);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(ended, 1);
    // Another half second shows that the end is raised once and not on every frame after it.
    _world->RunFrames(30);
    EXPECT_EQ(ended, 1);
}

TEST_F(Sources, PlaybackRunsOnUnscaledTimeSoAPausedGameStillHearsItsSounds) {
    _world->CreateScene("Test");
    AudioSource* s = MakeSource();
    // Scaled time stands still from here on, but AudioWorld::Update advances by the unscaled frame
    // time, so 33 frames still add up to 0.55 s.
    Time::SetTimeScale(0);
    s->Play();
    _world->RunFrames(33);
    EXPECT_FALSE(s->IsPlaying()) << "0.55 s of real time passed";
}

TEST_F(Sources, LoopingClipPlaysUntilStoppedAndPlayRestartsIt) {
    _world->CreateScene("Test");
    AudioSource* s = MakeSource("audio/tone.clip.json", true);
    s->Play();
    // 90 frames are 1.5 s, three times the clip's length, so only looping can keep it playing.
    _world->RunFrames(90);
    EXPECT_TRUE(s->IsPlaying()) << "1.5 s into a 0.5 s looping clip";
    s->Play();
    EXPECT_NEAR(s->Time(), 0.0f, 1e-4f);
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    // A stopped source reports exactly 0, not the place where it stopped.
    EXPECT_EQ(s->Time(), 0.0f);
}

// Covers both ways to disable a source, through its object and through the behaviour itself, and
// checks that playOnEnable acts on every activation.
TEST_F(Sources, PlayOnEnableStartsWithItsObjectAndDisablingStops) {
    Scene* scene = Load(R"({"objects": [{"name": "Alarm", "active": false, "behaviours": [
        {"type": "Engine::Audio::AudioSource", "clip": "audio/long.clip.json", "playOnEnable": true}]}]})");
    GameObject* alarm = scene->Find("Alarm");
    auto* s = alarm->GetBehaviour<AudioSource>();
    // An explicit Play on an inactive object is ignored and not remembered; the later start comes
    // from playOnEnable.
    s->Play();
    EXPECT_FALSE(s->IsPlaying()) << "an inactive source does not play";
    alarm->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    // Moves about 0.17 s into the clip, so that a restart from 0 can be told apart from resuming.
    _world->RunFrames(10);
    alarm->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
    alarm->SetActive(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->Time(), 0.0f, 1e-4f) << "enabled again, it starts from the beginning";
    s->SetEnabled(false);
    EXPECT_FALSE(s->IsPlaying());
}

// Compares the authored JSON with the description held by the AudioSystem, then changes the source
// in code and compares again.
TEST_F(Sources, AuthoredSettingsReachTheMixedSource) {
    Scene* scene = Load(R"({"objects": [{"name": "Car", "position": [4, 0, 2], "behaviours": [
        {"type": "Engine::Audio::AudioSource", "clip": "audio/tone.clip.json", "volume": 0.25, "pitch": 1.5,
         "loop": true, "spatialBlend": 1, "rolloff": "Linear", "minDistance": 2, "maxDistance": 30,
         "group": {"mixer": "audio/test.mixer.json", "name": "UI"}}]}]})");
    auto* s = scene->Find("Car")->GetBehaviour<AudioSource>();
    // The source in the AudioSystem is created on first need, so Play comes before Id and
    // Describe.
    s->Play();
    const auto desc = audio->System().Describe(s->Id());
    ASSERT_TRUE(desc.has_value());
    EXPECT_EQ(desc->clip, Assets::Load<ClipAsset>("audio/tone.clip.json")->GetClip());
    EXPECT_FLOAT_EQ(desc->volume, 0.25f);
    EXPECT_FLOAT_EQ(desc->pitch, 1.5f);
    EXPECT_TRUE(desc->loop);
    EXPECT_FLOAT_EQ(desc->spatialBlend, 1.0f);
    EXPECT_EQ(desc->attenuation.rolloff, Rolloff::Linear);
    EXPECT_FLOAT_EQ(desc->attenuation.minDistance, 2.0f);
    EXPECT_FLOAT_EQ(desc->attenuation.maxDistance, 30.0f);
    // Resolving the group reference applied the mixer asset, which is why UI can be found without
    // a UseMixer call here.
    EXPECT_EQ(desc->group, audio->GetMixer().Find("UI"));
    EXPECT_EQ(desc->position, Vector3(4, 0, 2));

    // An authored rolloff curve goes through as keys.
    Scene* curved = Load(R"({"objects": [{"name": "Bell", "behaviours": [
        {"type": "Engine::Audio::AudioSource", "clip": "audio/tone.clip.json", "spatialBlend": 1,
         "rolloff": "Curve", "curve": [{"distance": 0, "gain": 1}, {"distance": 0.5, "gain": 0.2}]}]}]})");
    auto* bell = curved->Find("Bell")->GetBehaviour<AudioSource>();
    bell->Play();
    const auto bellDesc = audio->System().Describe(bell->Id());
    // Asserted first, because the checks below index into the curve.
    ASSERT_EQ(bellDesc->attenuation.curve.size(), 2u);
    EXPECT_EQ(bellDesc->attenuation.rolloff, Rolloff::Curve);
    EXPECT_FLOAT_EQ(bellDesc->attenuation.curve[1].distance, 0.5f);
    EXPECT_FLOAT_EQ(bellDesc->attenuation.curve[1].gain, 0.2f);

    // Changes made in code reach it too.
    s->SetVolume(3);
    s->SetSpatialBlend(0);
    // An empty reference resolves to Master, which moves the source out of UI.
    s->SetGroup({});
    const auto changed = audio->System().Describe(s->Id());
    EXPECT_FLOAT_EQ(changed->volume, 1.0f) << "volume is clamped to 0..1";
    EXPECT_FLOAT_EQ(changed->spatialBlend, 0.0f);
    EXPECT_EQ(changed->group, audio->GetMixer().Master());
}

// The horn is a child of the truck, so its world position depends on the parent's position and
// rotation, not only on its own values.
TEST_F(Sources, FollowsItsObjectsWorldPositionEachFrame) {
    Scene* scene = Load(R"({"objects": [{"name": "Truck", "position": [10, 0, 0], "children": [
        {"name": "Horn", "position": [0, 2, 0], "behaviours": [
            {"type": "Engine::Audio::AudioSource", "clip": "audio/long.clip.json", "spatialBlend": 1}]}]}]})");
    GameObject* truck = scene->Find("Truck");
    auto* horn = truck->Find("Horn")->GetBehaviour<AudioSource>();
    horn->Play();
    // No frame has run yet, so the position was already right when the source was created: (10, 0,
    // 0) plus the offset (0, 2, 0).
    EXPECT_EQ(audio->System().Describe(horn->Id())->position, Vector3(10, 2, 0));
    truck->GetTransform().SetPosition({-5, 0, 3});
    // A quarter turn about z swings the horn's offset of 2 from the y axis onto the x axis, so x
    // moves away from -5 while z stays 3.
    truck->GetTransform().SetEulerAngles({0, 0, 90});
    // One frame is enough, since Update copies the position of each followed source.
    _world->Frame();
    const Vector3 p = audio->System().Describe(horn->Id())->position;
    const Vector3 expected = horn->GetTransform().Position();
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_NEAR(p.z, expected.z, 1e-4f);
    EXPECT_NEAR(p.z, 3.0f, 1e-4f);
    EXPECT_NE(p.x, -5.0f) << "the child's offset turned with its parent";
}

TEST_F(Sources, DestroyingTheObjectFreesItsSource) {
    _world->CreateScene("Test");
    AudioSource* a = MakeSource();
    AudioSource* b = MakeSource();
    a->Play();
    b->Play();
    EXPECT_EQ(audio->System().SourceCount(), 2u);
    // Kept by value, because the behaviour must not be used after its object is destroyed.
    const SourceId id = a->Id();
    Destroy(&a->GetGameObject());
    // The result is checked after a full frame, once the destruction has gone through.
    _world->Frame();
    EXPECT_EQ(audio->System().SourceCount(), 1u);
    EXPECT_FALSE(audio->System().IsValid(id));
    // The other source has its own key and id, so it is untouched.
    EXPECT_TRUE(b->IsPlaying());
}

TEST_F(Sources, PauseAllFreezesPlaybackAndResumeCarriesOn) {
    _world->CreateScene("Test");
    AudioSource* s = MakeSource("audio/long.clip.json");
    s->Play();
    _world->RunFrames(30);
    audio->PauseAll();
    EXPECT_TRUE(audio->IsPaused());
    // 180 frames are 3 s; Update still runs each frame, but the paused system does not advance.
    _world->RunFrames(180);
    EXPECT_NEAR(s->Time(), 0.5f, 0.02f) << "three seconds in the background did not move the clip";
    // A paused source still counts as playing, so callers cannot use IsPlaying to detect the
    // pause.
    EXPECT_TRUE(s->IsPlaying());
    audio->ResumeAll();
    _world->RunFrames(30);
    // 30 frames before the pause and 30 after it make 1.0 s; the paused time is left out.
    EXPECT_NEAR(s->Time(), 1.0f, 0.02f);
}

// Reopens the existing system on another output while a looping source plays, so both the
// AudioWorld and the source must survive.
TEST_F(Sources, InstallingAgainMovesPlayingSourcesToTheNewOutput) {
    _world->CreateScene("Test");
    AudioSource* s = MakeSource("audio/long.clip.json", true);
    s->Play();
    AudioWorld& again = Install(OutputKind::Loopback);
    EXPECT_EQ(&again, audio) << "one audio world per world";
    EXPECT_EQ(again.System().Kind(), OutputKind::Loopback);
    EXPECT_TRUE(s->IsPlaying());
    // Loopback returns the mixed samples, so a level above silence proves that the source reaches
    // the new output.
    const std::vector<float> mix = again.System().Render(4800);
    EXPECT_GT(ChannelRms(mix, 0), 0.05f) << "and it is heard there";
}

// Uses a bare world instead of the fixture, so no audio is installed beforehand.
TEST(AudioWorldLookup, CreatedOnFirstNeedOncePerWorld) {
    World world{WorldOptions{.fixedClock = true}};
    // Find only looks and must not install anything; Get is the call that creates the audio, and
    // later calls return that same one.
    EXPECT_EQ(AudioWorld::Find(), nullptr);
    AudioWorld* first = AudioWorld::Get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AudioWorld::Get(), first);
    EXPECT_EQ(AudioWorld::Find(), first);
    EXPECT_EQ(world.GetSystem<AudioWorld>(), first);
}
