// Switching outputs while sounds play: sources keep their settings, state and place in the clip.
#include "engine/audio/AudioSystem.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// A config with the given output and defaults for everything else, including the sample rate.
AudioConfig Of(OutputKind kind) {
    AudioConfig c;
    c.output = kind;
    return c;
}

}  // namespace

TEST(Reopen, HeadlessToLoopbackCarriesPlayback) {
    AudioSystem audio(Of(OutputKind::Headless));
    SourceDesc desc;
    desc.clip = ToneClip(440, 1.0f, 48000);
    const SourceId playing = audio.CreateSource(desc);
    const SourceId paused = audio.CreateSource(desc);
    const SourceId stopped = audio.CreateSource(desc);
    SourceDesc loud = desc;
    loud.volume = 0.5f;
    loud.position = {3, 0, 0};
    loud.spatialBlend = 1;
    const SourceId positional = audio.CreateSource(loud);
    audio.Play(playing);
    audio.Play(paused);
    audio.Play(positional);
    // With headless output Update moves playback on, by the seconds passed in. All three started
    // sources reach 0.3 s; one is then paused there while the others go on to 0.4 s.
    audio.Update(0.3f);
    audio.Pause(paused);
    audio.Update(0.1f);

    Log::Capture log;
    audio.Reopen(Of(OutputKind::Loopback));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    // No warning means that the requested output opened and no fallback took place.
    EXPECT_EQ(log.Count(Log::Level::Warning), 0u);
    EXPECT_TRUE(audio.IsPlaying(playing));
    EXPECT_NEAR(audio.Time(playing), 0.4f, 0.001f);
    EXPECT_TRUE(audio.IsPaused(paused));
    EXPECT_NEAR(audio.Time(paused), 0.3f, 0.001f);
    EXPECT_FALSE(audio.IsPlaying(stopped));
    EXPECT_EQ(audio.Describe(positional)->volume, 0.5f);

    // Only the two playing sources sound, the positional one from the right.
    audio.Stop(playing);
    // After Stop the positional source is the one left sounding. The first frames are dropped so
    // that fades do not blur the left-right comparison.
    audio.Render(1024);
    const std::vector<float> mix = audio.Render(4800);
    EXPECT_GT(Rms(Channel(mix, 1)), 3 * Rms(Channel(mix, 0)) + 0.01f);
    audio.Resume(paused);
    // 4800 frames are 0.1 s, which takes the resumed source from 0.3 to 0.4 s. The carried
    // position is thus where playback continues, not just a number that is reported.
    audio.Render(4800);
    EXPECT_NEAR(audio.Time(paused), 0.4f, 0.002f);
}

TEST(Reopen, LoopbackToHeadlessKeepsTimeAndPauses) {
    AudioSystem audio(Of(OutputKind::Loopback));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    SourceDesc desc;
    desc.clip = ToneClip(440, 1.0f, 48000);
    const SourceId id = audio.CreateSource(desc);
    audio.Play(id);
    audio.Render(48000 / 2);
    audio.PauseAll();
    audio.Reopen(Of(OutputKind::Headless));
    ASSERT_EQ(audio.Kind(), OutputKind::Headless);
    EXPECT_TRUE(audio.IsPausedAll());
    EXPECT_NEAR(audio.Time(id), 0.5f, 0.002f);
    // A full second would finish the clip if the global pause had been lost in the switch.
    audio.Update(1);
    EXPECT_NEAR(audio.Time(id), 0.5f, 0.002f) << "still paused";
    audio.ResumeAll();
    audio.Update(0.3f);
    EXPECT_NEAR(audio.Time(id), 0.8f, 0.002f);
    // 0.8 s plus 0.3 s passes the end of the one-second clip. The end is reported once, although
    // playback began on the other output.
    audio.Update(0.3f);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.Ended().size(), 1u);
}

TEST(Reopen, FailingDeviceFallsBackWithOneWarning) {
    AudioSystem audio(Of(OutputKind::Headless));
    SourceDesc desc;
    desc.clip = ToneClip(440, 1.0f, 8000);
    desc.loop = true;
    const SourceId id = audio.CreateSource(desc);
    audio.Play(id);
    AudioConfig bad = Of(OutputKind::Device);
    bad.deviceName = "Unplugged Headset";
    // Without the default device to turn to, the failed open ends in headless output, where
    // sources go on playing.
    bad.fallbackToDefaultDevice = false;
    Log::Capture log;
    audio.Reopen(bad);
    EXPECT_EQ(audio.Kind(), OutputKind::Headless);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(audio.IsPlaying(id));
}
