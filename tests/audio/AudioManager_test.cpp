// Pooled 2D sounds through the audio manager: per-clip limits, counts, the return to the pool after the
// clip's length, early returns, and the sound volume on the mixer and in the stored settings.
#include "AudioFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"

using namespace GameTest;

namespace {
using AudioManagerTest = AudioFixture;
}  // namespace

// The limit counts players still out, so the refused second call must return null and leave the
// count at 1. Frames here last 1/60 s: 29 frames reach 0.483 s, inside the 0.5 s clip, and two
// more reach 0.517 s, just past it. That pair of checks brackets the moment at which the player is
// released and the count falls to 0.
TEST_F(AudioManagerTest, LimitOfOneDropsASecondRequestUntilTheFirstHasEnded) {
    LoadMap();
    const AudioClipSO* shortSound = Sound("Short");
    AudioPlayer* first = manager->PlaySound(shortSound);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->PlaySound(shortSound), nullptr) << "the limit is 1";
    EXPECT_EQ(manager->PlayersCount(shortSound), 1);
    _world->RunFrames(29);  // just short of the 0.5 s clip
    EXPECT_EQ(manager->PlaySound(shortSound), nullptr);
    _world->RunFrames(2);
    EXPECT_EQ(manager->PlayersCount(shortSound), 0);
    AudioPlayer* next = manager->PlaySound(shortSound);
    ASSERT_NE(next, nullptr) << "the clip's length elapsed, so a new request plays";
    EXPECT_EQ(next, first) << "on the same pooled player";
    EXPECT_TRUE(IsSounding(next));
}

// With a limit of 1, a later request can succeed here only if the previous player was released
// while scaled time was frozen. A release timed on scaled time would leave the first sound
// counted, and the second pass would get null.
TEST_F(AudioManagerTest, WhileTimeStandsStillEachSoundEndsOnRealTimeSoLaterRequestsStillPlay) {
    LoadMap();
    const AudioClipSO* shortSound = Sound("Short");
    Engine::Time::SetTimeScale(0);  // a pause, death or revive panel
    for (int request = 0; request < 5; ++request) {
        SCOPED_TRACE(request);
        AudioPlayer* p = manager->PlaySound(shortSound);
        ASSERT_NE(p, nullptr) << "the limit of 1 is free again";
        EXPECT_TRUE(IsSounding(p));
        _world->RunFrames(29);
        EXPECT_TRUE(IsActive(p)) << "still within the 0.5 s clip";
        _world->RunFrames(2);
        EXPECT_FALSE(IsActive(p)) << "the clip's length went by in real time";
        EXPECT_EQ(manager->PlayersCount(shortSound), 0);
    }
}

// The count is keyed by the clip and not by the sound asset. Short brings the tone's count to 1,
// which already meets ShortTwin's own limit of 1, although the two assets differ in volume and
// group. Long uses another clip, so its count still starts at 0.
TEST_F(AudioManagerTest, AssetsSharingAClipShareItsCountAndOtherClipsAreFree) {
    LoadMap();
    ASSERT_NE(manager->PlaySound(Sound("Short")), nullptr);
    EXPECT_EQ(manager->PlaySound(Sound("ShortTwin")), nullptr) << "same clip, so the same count";
    EXPECT_NE(manager->PlaySound(Sound("Long")), nullptr);
}

// A looping sound has no planned end, so its place under the limit is freed by Stop and not by the
// clip's length. With two players out, one Stop takes the count from 2 to 1 and makes room for one
// more request.
TEST_F(AudioManagerTest, LoopingSoundCountsUntilStoppedAndAStopTwiceCountsOnce) {
    LoadMap();
    const AudioClipSO* loop = Sound("Loop");
    AudioPlayer* a = manager->PlaySound(loop);
    AudioPlayer* b = manager->PlaySound(loop);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(manager->PlaySound(loop), nullptr) << "the limit is 2";
    _world->RunFrames(120);  // eight lengths of the clip
    EXPECT_EQ(manager->PlayersCount(loop), 2);
    EXPECT_TRUE(IsActive(a) && IsSounding(a));
    EXPECT_TRUE(IsActive(b) && IsSounding(b));

    a->Stop();
    EXPECT_FALSE(IsActive(a)) << "back in its pool";
    EXPECT_EQ(PlayerPool()->StoredCount(), 1u);
    EXPECT_EQ(manager->PlayersCount(loop), 1);
    // A caller may keep its pointer after the player has gone back, so a repeated Stop has to do
    // nothing. A second decrement would bring the count to 0 while b still sounds, and a second
    // return would let the pool hand one player to two callers.
    a->Stop();
    EXPECT_EQ(manager->PlayersCount(loop), 1) << "a stopped player does not count down again";
    EXPECT_EQ(PlayerPool()->StoredCount(), 1u) << "nor return to its pool twice";
    EXPECT_TRUE(IsSounding(b));
    EXPECT_NE(manager->PlaySound(loop), nullptr);
    EXPECT_EQ(manager->PlayersCount(loop), 2);
}

// Follows one player from request to return: the asset's clip, volume, loop flag and group must
// reach the audio source, and the clip's length then ends the sound and stores the player.
TEST_F(AudioManagerTest, PooledPlayerPlaysTheAssetFlatAndReturnsToItsPoolAfterTheClipsLength) {
    LoadMap();
    const AudioClipSO* shortSound = Sound("Short");
    AudioPlayer* p = manager->PlaySound(shortSound);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->ClipInfo(), shortSound);
    // Describe reports what the audio system holds for this source, so these checks cover the
    // values that arrived there and not just those set on the behaviour. The result is optional
    // and must be tested before it is read.
    const auto desc = audio->System().Describe(p->Source()->Id());
    ASSERT_TRUE(desc.has_value());
    EXPECT_EQ(desc->clip, shortSound->Clip()->GetClip());
    EXPECT_FLOAT_EQ(desc->volume, 0.5f);
    EXPECT_FALSE(desc->loop);
    EXPECT_EQ(desc->group, audio->GetMixer().Find("UI"));
    EXPECT_FLOAT_EQ(desc->spatialBlend, 0.0f) << "pooled sounds are 2D";
    // Living in the map scene ties the players to the map's lifetime. The manager sits in the
    // Service scene and outlives them, so it has to cope with players that vanish when a map is
    // unloaded.
    EXPECT_EQ(p->GetGameObject().GetScene(), map) << "pooled players live in the gameplay scene";

    _world->RunFrames(29);
    EXPECT_TRUE(IsActive(p));
    EXPECT_TRUE(IsSounding(p));
    // The pool has a capacity of 4 but stores nothing while its first player is out, so players
    // are made on demand. StoredCount therefore tells how many have come back, not how many could
    // still be handed out.
    EXPECT_EQ(PlayerPool()->StoredCount(), 0u);
    _world->RunFrames(2);
    EXPECT_FALSE(IsActive(p));
    EXPECT_FALSE(IsSounding(p));
    EXPECT_EQ(PlayerPool()->StoredCount(), 1u);
    EXPECT_EQ(manager->PlayersCount(shortSound), 0);
}

// A planned stop belongs to one playback, not to the player object. Short was due to end 30 frames
// after it began, and it is stopped after 12. A stop left over from it would cut off Long 18
// frames into its own playback, which the 30-frame run would reveal.
TEST_F(AudioManagerTest, PlayerReturnedEarlyDoesNotCarryItsOldStopToTheNextClip) {
    LoadMap();
    AudioPlayer* p = manager->PlaySound(Sound("Short"));
    ASSERT_NE(p, nullptr);
    _world->RunFrames(12);
    p->Stop();  // 0.2 s into the 0.5 s clip
    AudioPlayer* q = manager->PlaySound(Sound("Long"));
    ASSERT_EQ(q, p) << "the pool hands the same player out again";
    _world->RunFrames(30);  // well past the first clip's planned end
    EXPECT_TRUE(IsActive(q));
    EXPECT_TRUE(IsSounding(q));
    EXPECT_EQ(manager->PlayersCount(Sound("Long")), 1);
    // Together with the 30 frames above this makes 119 frames, or 1.983 s of the 2 s clip. Two
    // more frames give 2.017 s, past its end.
    _world->RunFrames(89);  // 2 s since the long clip began, less a frame
    EXPECT_TRUE(IsActive(q));
    _world->RunFrames(2);
    EXPECT_FALSE(IsActive(q)) << "stopped by its own clip's length";
    EXPECT_EQ(manager->PlayersCount(Sound("Long")), 0);
}

// A request that fails must give back whatever it reserved. Short has a limit of 1, so a single
// leaked count would block the last request, made once a pool exists. The manager was created
// before that map, so it has to find the pool at the time of a request.
TEST_F(AudioManagerTest, WithoutAnAudioPlayerPoolNothingPlaysAndNothingCounts) {
    LoadScene("Bare", R"({"objects": [{"name": "Nothing"}]})");
    Engine::Log::Capture log;
    EXPECT_EQ(manager->PlaySound(Sound("Short")), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "No pool found for type AudioPlayer."));
    EXPECT_EQ(manager->PlayersCount(Sound("Short")), 0);
    EXPECT_EQ(manager->PlaySound(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "PlaySound was given no sound"));
    LoadMap();
    EXPECT_NE(manager->PlaySound(Sound("Short")), nullptr) << "the failed request left no count behind";
}

// Both places under Loop's limit of 2 are taken when the map goes away. The manager survives in
// its own scene, so without the counts being returned the clip would stay blocked in the next map.
// Two requests are made there to show that both places are free.
TEST_F(AudioManagerTest, UnloadingTheSceneOfAPlayingSoundGivesItsCountBack) {
    LoadMap();
    const AudioClipSO* loop = Sound("Loop");
    ASSERT_NE(manager->PlaySound(loop), nullptr);
    ASSERT_NE(manager->PlaySound(loop), nullptr);
    // The unload is asynchronous, so frames have to run before the count is read.
    _world->UnloadSceneAsync(map);
    _world->RunFrames(2);
    EXPECT_EQ(manager->PlayersCount(loop), 0) << "their planned stops died with them";
    LoadMap("", "NextMap");
    EXPECT_NE(manager->PlaySound(loop), nullptr);
    EXPECT_NE(manager->PlaySound(loop), nullptr);
}

// The volume is clamped to the range 0 to 1 and then mapped in a straight line onto -80 to 0 dB,
// that is (volume - 1) * 80. For example 0.25 gives -0.75 * 80 = -60, while 2 is held at 0 dB and
// -1 at -80 dB. Both the exposed parameter and the Sound group itself must show the result.
TEST_F(AudioManagerTest, SoundVolumeMapsOntoTheMixerInDecibels) {
    const struct {
        float volume;
        float db;
    } cases[] = {{2, 0}, {1, 0}, {0.5f, -40}, {0.25f, -60}, {0, -80}, {-1, -80}};
    for (const auto& c : cases) {
        manager->SetSoundVolume(c.volume);
        EXPECT_FLOAT_EQ(SoundVolumeDb(), c.db) << c.volume;
        EXPECT_FLOAT_EQ(audio->GetMixer().VolumeDb(audio->GetMixer().Find("Sound")), c.db) << c.volume;
    }
}

TEST_F(AudioManagerTest, SoundVolumeZeroIsSilenceInTheRenderedMix) {
    LoadMap();
    ASSERT_NE(manager->PlaySound(Sound("Loop")), nullptr);
    _world->Frame();
    const float full = Loudness();
    EXPECT_GT(full, 0.05f);
    manager->SetSoundVolume(0);
    // Taken as a plain gain, -80 dB would still pass 0.0001 of the amplitude. The exact zero
    // demands that the bottom of the scale be real silence.
    EXPECT_EQ(Loudness(), 0.0f);
    manager->SetSoundVolume(0.75f);  // -20 dB: a tenth of the amplitude
    // Dividing by the earlier measurement makes the check independent of how loud the tone itself
    // is. An amplitude factor of 10^(-20/20) gives the expected 0.1.
    EXPECT_NEAR(Loudness() / full, 0.1f, 0.02f);
}
