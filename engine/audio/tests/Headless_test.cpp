// The output without OpenAL: nothing is heard, but playback keeps time through Update so game logic
// that waits for a sound to end still works.
#include "engine/audio/AudioSystem.h"

#include "AudioTestUtil.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// Each test gets its own system, made on the thread that runs the test. Time moves only through
// the Update calls a test makes, so positions can be worked out exactly from the steps.
class Headless : public ::testing::Test {
protected:
    Headless() : audio(Config()) {}
    static AudioConfig Config() {
        AudioConfig c;
        c.output = OutputKind::Headless;
        return c;
    }
    // Creates a source without starting it. The low sample rate keeps the clip small and does not
    // affect its length in seconds; user comes back in the Ended entry.
    SourceId Make(float seconds, bool loop = false, uint64_t user = 0) {
        SourceDesc desc;
        desc.clip = ToneClip(440, seconds, 8000);
        desc.loop = loop;
        desc.userValue = user;
        return audio.CreateSource(desc);
    }
    AudioSystem audio;
};

}  // namespace

TEST_F(Headless, OpensWithoutWarningsAndRendersNothing) {
    Log::Capture log;
    // A second system, because the fixture's own was opened before the capture began.
    AudioSystem quiet(Config());
    EXPECT_EQ(quiet.Kind(), OutputKind::Headless);
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
    EXPECT_TRUE(quiet.Render(480).empty());
}

TEST_F(Headless, NonLoopingClipEndsAfterItsLengthOfUpdates) {
    const SourceId id = Make(1.0f, false, 9);
    audio.Play(id);
    EXPECT_TRUE(audio.IsPlaying(id));
    // Nine steps make 0.9 s, just short of the end.
    for (int frame = 0; frame < 9; ++frame)
        audio.Update(0.1f);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_NEAR(audio.Time(id), 0.9f, 1e-4f);
    EXPECT_TRUE(audio.Ended().empty());
    // Slightly more than 0.1, so that rounding in the sum of the steps cannot leave the clip a
    // hair before its end.
    audio.Update(0.1001f);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.Time(id), 0.0f);
    ASSERT_EQ(audio.Ended().size(), 1u);
    EXPECT_EQ(audio.Ended()[0].source, id);
    EXPECT_EQ(audio.Ended()[0].userValue, 9u);
    // Ended holds what ended during the latest Update, so one more step empties it; a caller has
    // to read it after every Update.
    audio.Update(0.1f);
    EXPECT_TRUE(audio.Ended().empty());
}

TEST_F(Headless, LoopingClipWrapsAndNeverEnds) {
    const SourceId id = Make(0.5f, true);
    audio.Play(id);
    // 23 steps make 2.3 s: four full passes of the 0.5 s clip and 0.3 s into the fifth.
    for (int frame = 0; frame < 23; ++frame)
        audio.Update(0.1f);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_NEAR(audio.Time(id), 0.3f, 1e-3f);
    EXPECT_TRUE(audio.Ended().empty());
}

TEST_F(Headless, PitchScalesPlaybackSpeed) {
    const SourceId fast = Make(1.0f);
    const SourceId slow = Make(1.0f);
    audio.SetPitch(fast, 2);
    audio.SetPitch(slow, 0.5f);
    audio.Play(fast);
    audio.Play(slow);
    // 0.4 s of updates advances the fast source by 0.4 * 2 = 0.8 s and the slow one by 0.4 * 0.5 =
    // 0.2 s. The next 0.2 s takes the fast one to 1.2 s, past its end, and the slow one to 0.3 s.
    audio.Update(0.4f);
    EXPECT_NEAR(audio.Time(fast), 0.8f, 1e-4f);
    EXPECT_NEAR(audio.Time(slow), 0.2f, 1e-4f);
    audio.Update(0.2f);
    EXPECT_FALSE(audio.IsPlaying(fast));
    EXPECT_TRUE(audio.IsPlaying(slow));
    // Out-of-range pitch is clamped to the limit, not refused.
    audio.SetPitch(slow, 1000);
    EXPECT_EQ(audio.Describe(slow)->pitch, MaxPitch);
}

// Two kinds of pause work independently: Pause acts on one source and makes IsPlaying false, while
// PauseAll stops time for all sources and leaves their own state alone.
TEST_F(Headless, PausesFreezeTime) {
    const SourceId a = Make(1.0f);
    const SourceId b = Make(1.0f);
    audio.Play(a);
    audio.Play(b);
    audio.Update(0.25f);
    audio.Pause(b);
    audio.Update(0.25f);
    EXPECT_NEAR(audio.Time(a), 0.5f, 1e-4f);
    EXPECT_NEAR(audio.Time(b), 0.25f, 1e-4f);
    EXPECT_TRUE(audio.IsPaused(b));
    EXPECT_FALSE(audio.IsPlaying(b));

    audio.PauseAll();
    // Longer than the whole clip, so any time that leaked through the pause would end it.
    audio.Update(5);
    EXPECT_NEAR(audio.Time(a), 0.5f, 1e-4f);
    EXPECT_TRUE(audio.IsPlaying(a));
    audio.Resume(b);  // asked while everything is paused: plays once output resumes
    audio.Update(1);
    EXPECT_NEAR(audio.Time(b), 0.25f, 1e-4f);
    audio.ResumeAll();
    audio.Update(0.25f);
    // Only the steps outside the pauses count: 0.25 + 0.25 + 0.25 for a, and 0.25 + 0.25 for b.
    EXPECT_NEAR(audio.Time(a), 0.75f, 1e-4f);
    EXPECT_NEAR(audio.Time(b), 0.5f, 1e-4f);
}

TEST_F(Headless, PlayDuringPauseAllStartsOnResume) {
    audio.PauseAll();
    const SourceId id = Make(1.0f);
    audio.Play(id);
    audio.Update(3);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_EQ(audio.Time(id), 0.0f);
    // Sets the source's own pause while everything is held, so ResumeAll alone must not start it.
    audio.Pause(id);
    audio.ResumeAll();
    audio.Update(0.5f);
    EXPECT_EQ(audio.Time(id), 0.0f) << "paused by its owner meanwhile";
    audio.Resume(id);
    audio.Update(0.5f);
    EXPECT_NEAR(audio.Time(id), 0.5f, 1e-4f);
}

TEST_F(Headless, StopAndNewClipRewind) {
    const SourceId id = Make(1.0f);
    audio.Play(id);
    audio.Update(0.3f);
    audio.Stop(id);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.Time(id), 0.0f);
    audio.Play(id);
    audio.Update(0.3f);
    // A new clip stops the source and rewinds it, so it has to be played again.
    audio.SetClip(id, ToneClip(220, 2.0f, 8000));
    EXPECT_FALSE(audio.IsPlaying(id));
    audio.Play(id);
    // 1.5 s would outlast the old clip of 1 s but not the new one of 2 s.
    audio.Update(1.5f);
    EXPECT_TRUE(audio.IsPlaying(id)) << "the new clip is longer";
    // Jumps close to the end: 1.9 + 0.2 is past 2 s, so the clip ends as if it had played through.
    audio.SetTime(id, 1.9f);
    audio.Update(0.2f);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_TRUE(audio.Ended().size() == 1u);
}

TEST_F(Headless, EmptyClipsAndBadTimeStepsDoNothing) {
    // One source has no clip at all, the other a clip with no samples; Play must leave both
    // stopped.
    const SourceId none = audio.CreateSource();
    const SourceId empty = audio.CreateSource({.clip = Clip::FromSamples({}, 1, 8000, "nothing")});
    const SourceId real = Make(1.0f);
    for (SourceId id : {none, empty}) {
        audio.Play(id);
        EXPECT_FALSE(audio.IsPlaying(id));
    }
    audio.Play(real);
    // Each of these steps must be ignored: a NaN would spoil the position for good, and an
    // infinite step would end the clip at once.
    for (float dt : {-1.0f, std::nanf(""), std::numeric_limits<float>::infinity(), 0.0f})
        audio.Update(dt);
    EXPECT_EQ(audio.Time(real), 0.0f);
    EXPECT_TRUE(audio.IsPlaying(real));
    EXPECT_TRUE(audio.Ended().empty());
}

TEST_F(Headless, EffectiveGainCombinesVolumeGroupsAndDistance) {
    Mixer& mixer = audio.GetMixer();
    const GroupId sound = mixer.AddGroup("Sound", mixer.Master());
    ASSERT_TRUE(mixer.Expose("SoundVolume", sound));
    // -6.0206 dB is a factor of one half.
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", -6.0206f));
    Attenuation a;
    a.minDistance = 2;
    a.maxDistance = 50;

    SourceDesc desc;
    desc.clip = ToneClip(440, 1, 8000);
    desc.volume = 0.8f;
    desc.group = sound;
    desc.attenuation = a;
    desc.position = {0, 0, 8};
    struct Case {
        float blend;
        float gain;
    };
    // Volume and group give 0.8 * 0.5 = 0.4. At distance 8 with minDistance 2 the attenuation is 2
    // / 8 = 0.25, so full blend gives 0.1. Half blend lies midway between no attenuation and full:
    // 0.4 * (0.5 + 0.5 * 0.25) = 0.25.
    for (const Case c : {Case{0, 0.4f}, Case{1, 0.1f}, Case{0.5f, 0.25f}}) {
        desc.spatialBlend = c.blend;
        const SourceId id = audio.CreateSource(desc);
        EXPECT_NEAR(audio.EffectiveGain(id), c.gain, 1e-4f) << c.blend;
        audio.DestroySource(id);
    }
    desc.spatialBlend = 1;
    const SourceId id = audio.CreateSource(desc);
    // The listener is now 2 units from the source, exactly minDistance, so distance takes nothing
    // away.
    audio.SetListener({0, 0, 6}, Quaternion(1, 0, 0, 0));
    EXPECT_NEAR(audio.EffectiveGain(id), 0.4f, 1e-4f) << "within min distance";
    // Silence on the master reaches sources in the groups below it.
    ASSERT_TRUE(mixer.SetVolumeDb(mixer.Master(), -80));
    EXPECT_EQ(audio.EffectiveGain(id), 0.0f);
    // An id that names no source gives zero gain.
    EXPECT_EQ(audio.EffectiveGain(SourceId{}), 0.0f);
}

TEST_F(Headless, SettingsAreClampedAndReadBack) {
    SourceDesc desc;
    desc.volume = 3;
    desc.pitch = 0;
    desc.spatialBlend = -2;
    // No such group was added, so the source must land in the master group.
    desc.group = GroupId{42};
    // A value with its top bits set, which would come back changed if it were stored in fewer than
    // 64 bits.
    desc.userValue = 0xFEEDFACECAFEBEEFull;
    const SourceId id = audio.CreateSource(desc);
    const std::optional<SourceDesc> d = audio.Describe(id);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->volume, 1.0f);
    EXPECT_EQ(d->pitch, MinPitch);
    EXPECT_EQ(d->spatialBlend, 0.0f);
    EXPECT_EQ(d->group, audio.GetMixer().Master());
    EXPECT_EQ(audio.UserValue(id), 0xFEEDFACECAFEBEEFull);
    // NaN fits no range, so clamping alone could not be relied on; the volume must still read 1.
    audio.SetVolume(id, std::nanf(""));
    audio.SetSpatialBlend(id, 7);
    audio.SetUserValue(id, 5);
    EXPECT_EQ(audio.Describe(id)->volume, 1.0f);
    EXPECT_EQ(audio.Describe(id)->spatialBlend, 1.0f);
    EXPECT_EQ(audio.UserValue(id), 5u);
}

TEST_F(Headless, HandlesStayUniqueAcrossReuse) {
    std::vector<SourceId> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(Make(1.0f, false, static_cast<uint64_t>(i)));
    EXPECT_EQ(audio.SourceCount(), 8u);
    // Frees every second source, so the new ones below may take over the freed places. Their ids
    // must still differ from all earlier ones.
    for (int i = 0; i < 8; i += 2)
        audio.DestroySource(ids[static_cast<size_t>(i)]);
    EXPECT_EQ(audio.SourceCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The value 100 differs from 0 to 7, so a new source that overwrote a survivor would show
        // in the check of the odd ones.
        const SourceId fresh = Make(0.1f, false, 100);
        for (const SourceId& old : ids)
            EXPECT_NE(fresh, old);
    }
    for (int i = 1; i < 8; i += 2)
        EXPECT_EQ(audio.UserValue(ids[static_cast<size_t>(i)]), static_cast<uint64_t>(i));
    // The old ids must stay invalid even now that new sources exist.
    for (int i = 0; i < 8; i += 2)
        EXPECT_FALSE(audio.IsValid(ids[static_cast<size_t>(i)]));
}

TEST_F(Headless, CallsFromAnotherThreadAssert) {
    const SourceId id = Make(1.0f);
    // Catches the asserts so that they can be counted here.
    AssertCapture asserts;
    // Play, Update and the CreateSource inside Make each assert once, which gives the count of 3.
    std::thread worker([&] {
        audio.Play(id);
        audio.Update(0.1f);
        Make(1.0f);
    });
    // The worker has to finish before its asserts are counted.
    worker.join();
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Contains("another thread"));
    audio.Play(id);
    audio.Update(0.1f);
    EXPECT_EQ(asserts.Count(), 3u) << "the thread that made the system may call it";
}
