// What the player hears: sources rendered through OpenAL's loopback device and measured.
#include "engine/audio/AudioSystem.h"

#include "AudioTestUtil.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// Frame counts in these tests convert at this rate: Rate / 10 is 4800 frames, or 0.1 s of sound.
// The clips are generated at the same rate as the output, so at pitch 1 a rendered frame moves a
// source on by one clip frame.
constexpr int Rate = 48000;
// OpenAL ramps gain and pan changes over the first few hundred frames of a mix; measure after that.
constexpr int Settle = 1024;

// RMS of each output channel on a linear scale, so a ratio of two levels can be compared directly
// with a gain.
struct Levels {
    float left = 0;
    float right = 0;
};

// Gives each test a fresh AudioSystem whose output is pulled by hand. Playback moves on when
// Render is called, by exactly the rendered frames, which makes times and levels repeatable.
// Update does not move the clip position here; it is what makes ended sources show up in Ended().
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        AudioConfig config;
        config.output = OutputKind::Loopback;
        config.loopbackSampleRate = Rate;
        audio = std::make_unique<AudioSystem>(config);
        // A system that fell back to another output would make every later measurement
        // meaningless. A fatal failure in SetUp keeps the test body from running.
        ASSERT_EQ(audio->Kind(), OutputKind::Loopback);
        ASSERT_EQ(audio->SampleRate(), Rate);
    }

    // Renders `frames` after discarding the settling frames, returns per-channel RMS.
    Levels Measure(int frames = 4800) {
        // The discarded block also moves playback on, so one default call uses 1024 + 4800 = 5824
        // frames, about 0.12 s. A measured clip has to loop or be longer than that. At 440 Hz,
        // 4800 frames hold exactly 44 periods, so the RMS does not depend on the phase at which
        // measuring starts.
        audio->Render(Settle);
        const std::vector<float> mix = audio->Render(frames);
        return {Rms(Channel(mix, 0)), Rms(Channel(mix, 1))};
    }

    // Creates and starts a looping source, so that repeated measurements cannot run past the end
    // of the one-second tone. A blend of 0 plays it flat and 1 plays it as a point in space. The
    // default group is an empty id, which takes Master's gain.
    SourceId PlayTone(const Vector3& position, float blend, GroupId group = {}) {
        SourceDesc desc;
        desc.clip = tone;
        desc.spatialBlend = blend;
        desc.position = position;
        desc.group = group;
        desc.loop = true;
        const SourceId id = audio->CreateSource(desc);
        audio->Play(id);
        return id;
    }

    // One second at 440 Hz is 440 whole periods, so the loop joins without a step in the waveform
    // that would disturb a measurement.
    Clip tone = ToneClip(440, 1.0f, Rate, 0.5f);
    std::unique_ptr<AudioSystem> audio;
};

}  // namespace

TEST_F(Loopback, ToneIsAudibleAtTheRightFrequency) {
    // With no source in the mix the output is exactly zero, so no tolerance is needed.
    EXPECT_EQ(Rms(audio->Render(2400)), 0.0f) << "nothing plays yet";
    PlayTone({0, 0, 0}, 0);
    audio->Render(Settle);
    // A quarter second holds 110 periods of the tone, enough to tell its frequency to within 4 Hz.
    const std::vector<float> mix = audio->Render(Rate / 4);
    for (int channel : {0, 1}) {
        const std::vector<float> samples = Channel(mix, channel);
        EXPECT_GT(Rms(samples), 0.1f) << channel;
        EXPECT_NEAR(Frequency(samples, Rate), 440.0f, 4.0f) << channel;
    }
}

TEST_F(Loopback, StereoClipKeepsItsChannels) {
    // Each channel gets its own frequency, so swapped channels or a downmix to mono would show up
    // as a wrong frequency and not merely as a changed level.
    const auto left = Sine(440, 0.5f, Rate, 0.4f);
    const auto right = Sine(660, 0.5f, Rate, 0.4f);
    std::vector<float> interleaved;
    for (size_t i = 0; i < left.size(); ++i) {
        interleaved.push_back(left[i]);
        interleaved.push_back(right[i]);
    }
    SourceDesc desc;
    desc.clip = Clip::FromSamples(interleaved, 2, Rate, "duet");
    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    audio->Render(Settle);
    const std::vector<float> mix = audio->Render(Rate / 5);
    EXPECT_NEAR(Frequency(Channel(mix, 0), Rate), 440.0f, 4.0f);
    EXPECT_NEAR(Frequency(Channel(mix, 1), Rate), 660.0f, 4.0f);
}

TEST_F(Loopback, PositionalStereoClipPansLikeAPoint) {
    // Half a second of stereo: 24000 frames times two channels is 48000 samples.
    const std::vector<float> frames(2 * Rate / 2, 0.0f);
    std::vector<float> interleaved = frames;
    const auto tone440 = Sine(440, 0.5f, Rate, 0.4f);
    // Both channels get the same samples, so any difference between left and right in the output
    // comes from panning and not from the clip.
    for (size_t i = 0; i < tone440.size(); ++i)
        interleaved[2 * i] = interleaved[2 * i + 1] = tone440[i];
    SourceDesc desc;
    desc.clip = Clip::FromSamples(interleaved, 2, Rate, "wide");
    desc.loop = true;
    desc.position = {4, 0, 0};
    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    // The blend was left at its default, and the position at x = 4 has no effect until the blend
    // is raised below.
    const Levels flat = Measure();
    EXPECT_NEAR(flat.left, flat.right, 1e-4f) << "flat keeps the clip's own image";
    audio->SetSpatialBlend(id, 1);
    const Levels positional = Measure();
    // The added 0.01 makes the check fail when both channels are silent, which a bare ratio of 0
    // to 0 could hide.
    EXPECT_GT(positional.right, 3 * positional.left + 0.01f);
}

TEST_F(Loopback, SoundVolumeParameterScalesRoutedSources) {
    Mixer& mixer = audio->GetMixer();
    const GroupId sound = mixer.AddGroup("Sound", mixer.Master());
    ASSERT_TRUE(mixer.Expose("SoundVolume", sound));

    // A source outside the Sound group gives the level at unity gain. The later ratios are taken
    // against it, so they do not depend on how OpenAL spreads a centred mono clip over two
    // channels.
    const SourceId reference = PlayTone({0, 0, 0}, 0);
    const Levels full = Measure();
    // The reference must be gone before the routed source is measured, or both would add up in the
    // mix.
    audio->Stop(reference);
    // Centred at full level each channel carries a good share of the clip's level.
    EXPECT_GT(full.left, 0.5f * Rms(Sine(440, 1, Rate, 0.5f)));
    EXPECT_NEAR(full.left, full.right, 1e-4f);

    const SourceId routed = PlayTone({0, 0, 0}, 0, sound);
    struct Case {
        float db;
        float ratio;
    };
    // The ratio is 10^(dB / 20): -6.0206 dB gives 0.5 and -20 dB gives 0.1. The -40 case follows
    // -80 on purpose of order: the source has to come back after its group was fully silent.
    for (const Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-80, 0}, Case{-40, 0.01f}}) {
        ASSERT_TRUE(mixer.SetParameter("SoundVolume", c.db));
        const Levels l = Measure();
        // The tolerance is one percent of the full level, plus a tiny constant for rounding around
        // zero.
        EXPECT_NEAR(l.left, full.left * c.ratio, full.left * 0.01f + 1e-6f) << c.db << " dB";
        EXPECT_NEAR(l.right, full.right * c.ratio, full.right * 0.01f + 1e-6f) << c.db << " dB";
        // The lowest step must be a true zero, not the faint 0.0001 that the decibel formula would
        // give at -80.
        if (c.db <= SilenceDb) {
            EXPECT_EQ(l.left + l.right, 0.0f) << "silence means silence";
        }
    }
    EXPECT_TRUE(audio->IsPlaying(routed)) << "a silenced source still plays";

    // Master scales everything under it.
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", 0));
    // Sound is back at 0 dB, so the expected half comes from Master alone: 0.5 * 1.
    ASSERT_TRUE(mixer.SetVolumeDb(mixer.Master(), -6.0206f));
    EXPECT_NEAR(Measure().left, full.left * 0.5f, full.left * 0.01f);
}

TEST_F(Loopback, SourceVolumeMultipliesWithTheGroups) {
    const SourceId id = PlayTone({0, 0, 0}, 0);
    const Levels full = Measure();
    // The groups are at unity here, so the source's own 0.25 is the whole factor. The change is
    // made while the source plays and needs no restart.
    audio->SetVolume(id, 0.25f);
    EXPECT_NEAR(Measure().left, full.left * 0.25f, full.left * 0.01f);
    audio->SetVolume(id, 0);
    EXPECT_EQ(Measure().left, 0.0f);
}

TEST_F(Loopback, PositionalSourceIsHeardOnItsSide) {
    struct Case {
        const char* what;
        float listenerYaw;
        Vector3 source;
        int louder;  // 0 left, 1 right, -1 balanced
    };
    // With yaw 0 the listener faces +z and has +x on the right. Yaw 90 turns it to face +x, which
    // puts a source at +z on its left; yaw -90 faces -x and puts the same source on its right.
    const Case cases[] = {
        {"right of listener", 0, {5, 0, 0}, 1},
        {"left of listener", 0, {-5, 0, 0}, 0},
        {"listener turned around", 180, {5, 0, 0}, 0},
        {"listener turned right, source ahead of the world", 90, {0, 0, 5}, 0},
        {"listener turned left, source ahead of the world", -90, {0, 0, 5}, 1},
        {"straight ahead", 0, {0, 0, 5}, -1},
        {"straight behind", 0, {0, 0, -5}, -1},
    };
    for (const Case& c : cases) {
        audio->SetListener({0, 0, 0}, Math::Euler({0, c.listenerYaw, 0}));
        // The listener is posed before the source starts, and the source is destroyed at the end
        // of each round, so one source at a time is in the mix.
        const SourceId id = PlayTone(c.source, 1);
        const Levels l = Measure();
        if (c.louder == 1) {
            EXPECT_GT(l.right, 3 * l.left + 0.01f) << c.what;
        }
        if (c.louder == 0) {
            EXPECT_GT(l.left, 3 * l.right + 0.01f) << c.what;
        }
        if (c.louder == -1) {
            // Two silent channels would count as balanced, so the source must first be shown to be
            // audible. Behind and ahead give the same balance, because stereo panning does not
            // tell them apart.
            EXPECT_GT(l.left, 0.01f) << c.what;
            EXPECT_NEAR(l.left, l.right, 0.02f * l.left) << c.what;
        }
        audio->DestroySource(id);
    }
}

TEST_F(Loopback, MovingListenerCarriesThePanning) {
    const SourceId id = PlayTone({10, 0, 0}, 1);
    // The source at x = 10 is now 10 units to the left of a listener at x = 20. The call comes
    // after Play, so a sound that is already running must be panned anew when the listener moves.
    audio->SetListener({20, 0, 0}, Quaternion(1, 0, 0, 0));
    const Levels fromRight = Measure();
    EXPECT_GT(fromRight.left, 3 * fromRight.right) << "the source is now to the listener's left";
    // Now the source is at 30 - 20 = 10 units to the right. The listener stays put, so this covers
    // the other way in which the relative position can change.
    audio->SetPosition(id, {30, 0, 0});
    const Levels moved = Measure();
    EXPECT_GT(moved.right, 3 * moved.left) << "the source moved to the right";
}

TEST_F(Loopback, FlatSourceIsCentredWherever) {
    const SourceId centre = PlayTone({0, 0, 0}, 0);
    // The level at the origin is the yardstick; a flat source at any of the places below must
    // match it within one percent.
    const Levels reference = Measure();
    audio->DestroySource(centre);
    for (const Vector3 where : {Vector3(40, 0, 0), Vector3(-7, 3, 1), Vector3(0, 0, -300)}) {
        const SourceId id = PlayTone(where, 0);
        const Levels l = Measure();
        EXPECT_NEAR(l.left, l.right, 1e-4f) << where.x;
        EXPECT_NEAR(l.left, reference.left, reference.left * 0.01f) << "no attenuation " << where.x;
        audio->DestroySource(id);
    }
}

TEST_F(Loopback, DistanceFadesPositionalSources) {
    Attenuation inverse;
    inverse.rolloff = Rolloff::Inverse;
    // Beyond the minimum distance of 1 the inverse gain is 1 / distance: 0.5 at 2 units and 0.125
    // at 8, hence the ratio of 0.25. The source stays straight ahead, so panning is equal in both
    // measurements and the left channel is enough.
    inverse.minDistance = 1;
    inverse.maxDistance = 100;
    const SourceId id = PlayTone({0, 0, 2}, 1);
    audio->SetAttenuation(id, inverse);
    const float near = Measure().left;
    audio->SetPosition(id, {0, 0, 8});
    const float far = Measure().left;
    EXPECT_NEAR(far / near, 0.25f, 0.01f);

    Attenuation linear;
    linear.rolloff = Rolloff::Linear;
    linear.minDistance = 1;
    linear.maxDistance = 5;
    audio->SetAttenuation(id, linear);
    // The source is still 8 units away while the linear fade reaches zero at 5, so the output is
    // exactly silent.
    EXPECT_EQ(Measure().left, 0.0f) << "beyond max distance";
    audio->SetSpatialBlend(id, 0);
    // The first measurement was taken at a gain of 0.5, so the unattenuated level is twice that.
    // It also shows that a source muted by distance comes back when its blend changes.
    EXPECT_NEAR(Measure().left, near * 2, near * 0.05f) << "flat ignores distance";
}

TEST_F(Loopback, PartialBlendPansPartway) {
    const SourceId id = PlayTone({3, 0, 0}, 1);
    Attenuation none;
    none.rolloff = Rolloff::Curve;  // no keys: no fade, so only the pan differs
    audio->SetAttenuation(id, none);
    const Levels positional = Measure();
    // Half a blend gives the source a radius instead of moving it, so its sound spills into the
    // far channel. The right side still leads, while the left is louder than for a pure point.
    audio->SetSpatialBlend(id, 0.5f);
    const Levels half = Measure();
    audio->SetSpatialBlend(id, 0);
    const Levels flat = Measure();
    EXPECT_NEAR(flat.left, flat.right, 1e-4f);
    EXPECT_GT(half.right, half.left * 1.2f);
    EXPECT_GT(half.left, positional.left + 0.01f);
}

TEST_F(Loopback, NonLoopingClipStopsAfterItsLength) {
    SourceDesc desc;
    desc.clip = ToneClip(440, 0.1f, Rate);
    desc.userValue = 77;
    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    // Renders 2400 frames, or 0.05 s, which is half of the 0.1 s clip. The source must still be
    // playing at this point.
    const std::vector<float> first = audio->Render(Rate / 20);
    EXPECT_GT(Rms(first), 0.05f);
    EXPECT_TRUE(audio->IsPlaying(id));
    EXPECT_NEAR(audio->Time(id), 0.05f, 0.005f);
    audio->Update(0.05f);
    EXPECT_TRUE(audio->Ended().empty());

    // Another 4800 frames for a clip with 2400 left, so the end falls in the middle of this block.
    // A source that ran out reports time 0, like a stopped one.
    const std::vector<float> rest = audio->Render(Rate / 10);
    EXPECT_FALSE(audio->IsPlaying(id));
    EXPECT_EQ(audio->Time(id), 0.0f);
    // The last half of that block lies past the clip's end.
    EXPECT_EQ(Rms(std::span(rest).subspan(rest.size() / 2 + 2 * Settle)), 0.0f);
    audio->Update(0.1f);
    // The end happened during Render but is read after Update, which fills the list. The event
    // carries the caller's userValue along with the source id.
    ASSERT_EQ(audio->Ended().size(), 1u);
    EXPECT_EQ(audio->Ended()[0].source, id);
    EXPECT_EQ(audio->Ended()[0].userValue, 77u);
    // The list holds what the latest Update found, so events must be read before the next Update
    // replaces them.
    audio->Update(0.1f);
    EXPECT_TRUE(audio->Ended().empty()) << "reported once";
}

TEST_F(Loopback, LoopingClipGoesOn) {
    SourceDesc desc;
    desc.clip = ToneClip(440, 0.1f, Rate);
    desc.loop = true;
    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    // 16800 frames are 0.35 s: three full passes of the 0.1 s clip and half of a fourth. Time
    // reports the place within the clip, hence 0.05 and not 0.35. Passing the loop point raises no
    // end event.
    audio->Render(Rate * 35 / 100);
    audio->Update(0.35f);
    EXPECT_TRUE(audio->IsPlaying(id));
    EXPECT_TRUE(audio->Ended().empty());
    EXPECT_NEAR(audio->Time(id), 0.05f, 0.005f);
    EXPECT_GT(Rms(audio->Render(2400)), 0.05f);

    audio->SetLoop(id, false);
    // At most one pass of 0.1 s is left when looping is turned off, so 0.2 s is enough for the
    // source to run out.
    audio->Render(Rate / 5);
    EXPECT_FALSE(audio->IsPlaying(id)) << "runs out once looping is off";
}

TEST_F(Loopback, PitchChangesFrequencyAndDuration) {
    SourceDesc desc;
    // At pitch 2 the 19200 frames of this clip last 9600 output frames. The frequency is measured
    // within the first 1024 + 4800 = 5824, while the source still plays.
    desc.clip = ToneClip(440, 0.4f, Rate);
    desc.pitch = 2;
    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    audio->Render(Settle);
    EXPECT_NEAR(Frequency(Channel(audio->Render(Rate / 10), 0), Rate), 880.0f, 8.0f);
    // This brings the output to 10624 frames, past the 9600 the clip lasts. At pitch 1 it would
    // still be playing.
    audio->Render(Rate / 10);  // 0.1 s of output is 0.2 s of clip
    EXPECT_FALSE(audio->IsPlaying(id));
}

TEST_F(Loopback, PauseAllSilencesAndFreezes) {
    const SourceId id = PlayTone({0, 0, 0}, 0);
    audio->Render(Rate / 10);
    audio->PauseAll();
    EXPECT_TRUE(audio->IsPausedAll());
    const float pausedAt = audio->Time(id);
    // Render still returns a full block while everything is paused, but the block is silent and
    // moves no source on, so the time can be compared exactly.
    EXPECT_EQ(Rms(audio->Render(Rate / 10)), 0.0f);
    EXPECT_EQ(audio->Time(id), pausedAt);
    // PauseAll leaves the state of each source alone. That differs from Pause, after which
    // IsPlaying turns false.
    EXPECT_TRUE(audio->IsPlaying(id)) << "still playing once output resumes";

    SourceDesc desc;
    desc.clip = ToneClip(880, 0.5f, Rate);
    const SourceId late = audio->CreateSource(desc);
    // A source started during the pause counts as playing at once but stays at time 0 until
    // ResumeAll.
    audio->Play(late);
    EXPECT_TRUE(audio->IsPlaying(late));
    EXPECT_EQ(Rms(audio->Render(2400)), 0.0f) << "started while paused: waits";

    audio->ResumeAll();
    EXPECT_FALSE(audio->IsPausedAll());
    EXPECT_GT(Rms(audio->Render(Rate / 10)), 0.1f);
    EXPECT_NEAR(audio->Time(id), pausedAt + 0.1f, 0.005f);
    // Both sources advance by the same 0.1 s rendered after resuming. The late one therefore
    // stands at 0.1, with nothing added for the block rendered during the pause.
    EXPECT_NEAR(audio->Time(late), 0.1f, 0.005f);
}

TEST_F(Loopback, PauseAndResumeOneSource) {
    const SourceId id = PlayTone({0, 0, 0}, 0);
    audio->Render(Rate / 10);
    audio->Pause(id);
    // A paused source is not playing and not stopped: it keeps its position, about 0.1 s here,
    // while a stopped one reports 0.
    EXPECT_FALSE(audio->IsPlaying(id));
    EXPECT_TRUE(audio->IsPaused(id));
    const float pausedAt = audio->Time(id);
    EXPECT_GT(pausedAt, 0.09f);
    EXPECT_EQ(Rms(audio->Render(Rate / 10)), 0.0f);
    // Resume goes on from the kept position, whereas Play further down rewinds to the start from
    // the playing state as well as from the paused one.
    audio->Resume(id);
    EXPECT_TRUE(audio->IsPlaying(id));
    audio->Render(Rate / 10);
    EXPECT_NEAR(audio->Time(id), pausedAt + 0.1f, 0.005f) << "continues where it was paused";

    audio->Play(id);
    EXPECT_LT(audio->Time(id), 0.005f) << "Play starts over";
    audio->Render(Rate / 10);
    audio->Pause(id);
    audio->Play(id);
    EXPECT_TRUE(audio->IsPlaying(id));
    EXPECT_LT(audio->Time(id), 0.005f) << "Play on a paused source starts over too";
}

TEST_F(Loopback, StopSilencesWithoutAnEndEvent) {
    const SourceId id = PlayTone({0, 0, 0}, 0);
    audio->Render(2400);
    // Stopping rewinds and is not an end: Ended() lists clips that ran out by themselves, so
    // callers cannot rely on it to learn of their own Stop calls.
    audio->Stop(id);
    EXPECT_FALSE(audio->IsPlaying(id));
    EXPECT_EQ(audio->Time(id), 0.0f);
    // The first frames after a stop may still carry a fade, so they are dropped before the check
    // for exact zero.
    audio->Render(Settle);
    EXPECT_EQ(Rms(audio->Render(2400)), 0.0f);
    audio->Update(0.1f);
    EXPECT_TRUE(audio->Ended().empty());
}

TEST_F(Loopback, SetTimeJumpsWithinTheClip) {
    SourceDesc desc;
    desc.clip = ToneClip(440, 1.0f, Rate);
    const SourceId id = audio->CreateSource(desc);
    // A position set before Play is dropped, not kept for later. To start in the middle of a clip,
    // call Play first and SetTime after it.
    audio->SetTime(id, 0.5f);
    EXPECT_EQ(audio->Time(id), 0.0f) << "a stopped source has no position";
    audio->Play(id);
    audio->SetTime(id, 0.7f);
    EXPECT_NEAR(audio->Time(id), 0.7f, 0.001f);
    audio->Render(Rate / 5);
    EXPECT_NEAR(audio->Time(id), 0.9f, 0.005f);
    // From 0.9 s another 0.2 s runs past the one-second clip, so the source stops. A jump shortens
    // the remaining playing time accordingly.
    audio->Render(Rate / 5);
    EXPECT_FALSE(audio->IsPlaying(id));
}

TEST_F(Loopback, SourceWithoutClipDoesNothing) {
    // A source may exist without a clip, and its id is a normal valid one. Play on it is accepted
    // but does not enter the playing state, so there is no end to report either.
    const SourceId id = audio->CreateSource();
    ASSERT_FALSE(id.IsNull());
    audio->Play(id);
    EXPECT_FALSE(audio->IsPlaying(id));
    EXPECT_EQ(audio->Time(id), 0.0f);
    EXPECT_EQ(Rms(audio->Render(2400)), 0.0f);
    audio->Update(0.1f);
    EXPECT_TRUE(audio->Ended().empty());
}

TEST_F(Loopback, BrokenFilePlaysSilence) {
    TempFolder dir("loopback-broken");
    const auto path = dir.Path() / "scream.ogg";
    {
        // The inner scope closes the stream, which writes the text to disk before Clip::Load opens
        // the file.
        std::ofstream out(path, std::ios::binary);
        out << "OggS but not really";
    }
    Log::Capture log;
    SourceDesc desc;
    // A file that cannot be decoded yields a clip of length 0 and one logged error with the file's
    // name. The caller can go on using that clip as if the source had none.
    desc.clip = Clip::Load(path);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Error, "scream.ogg"));
    EXPECT_EQ(desc.clip.Length(), 0.0f);

    const SourceId id = audio->CreateSource(desc);
    audio->Play(id);
    EXPECT_FALSE(audio->IsPlaying(id));
    EXPECT_EQ(Rms(audio->Render(2400)), 0.0f);
    EXPECT_EQ(log.Count(Log::Level::Error), 1u) << "playing it adds no noise to the log";
}

TEST_F(Loopback, NewClipStopsTheOldOne) {
    const SourceId id = PlayTone({0, 0, 0}, 0);
    audio->Render(2400);
    // Replacing the clip stops the source even though the new clip is usable, so Play has to be
    // called again to hear it.
    audio->SetClip(id, ToneClip(880, 0.5f, Rate));
    EXPECT_FALSE(audio->IsPlaying(id));
    audio->Play(id);
    audio->Render(Settle);
    EXPECT_NEAR(Frequency(Channel(audio->Render(Rate / 5), 0), Rate), 880.0f, 6.0f);
}

TEST_F(Loopback, StaleHandlesAssertAndChangeNothing) {
    const SourceId old = PlayTone({0, 0, 0}, 0);
    audio->DestroySource(old);
    EXPECT_FALSE(audio->IsValid(old));
    EXPECT_EQ(audio->SourceCount(), 0u);
    EXPECT_EQ(Rms(audio->Render(Settle + 2400)), 0.0f) << "destroying a source silences it";

    const SourceId reused = PlayTone({0, 0, 0}, 0);
    // The new source takes over the freed slot, so both ids share an index and must differ in
    // something else. Without that difference the old id would reach the new source.
    EXPECT_EQ(reused.index, old.index);
    EXPECT_NE(reused, old);
    AssertCapture asserts;
    audio->Stop(old);
    // If this call got through by index it would mute the new source; the level check at the end
    // of the test would catch that.
    audio->SetVolume(old, 0);
    EXPECT_FALSE(audio->IsPlaying(old));
    audio->DestroySource(old);
    // Stop, SetVolume, IsPlaying and DestroySource each assert once on a stale id. IsValid and
    // Describe are the questions that may be asked about one without an assert.
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_TRUE(asserts.Contains("SetVolume"));
    EXPECT_TRUE(audio->IsPlaying(reused));
    EXPECT_FALSE(audio->IsValid(old));
    EXPECT_FALSE(audio->Describe(old).has_value()) << "asking about a handle is no error";
    EXPECT_EQ(asserts.Count(), 4u);
    EXPECT_GT(Measure().left, 0.1f);
}

TEST_F(Loopback, SourcesShareAClip) {
    SourceDesc desc;
    desc.clip = tone;
    desc.loop = true;
    const SourceId a = audio->CreateSource(desc);
    audio->Play(a);
    const float one = Measure().left;
    const SourceId b = audio->CreateSource(desc);
    audio->Play(b);
    // The first source has already moved on, so the second is set to the same place. A 440 Hz
    // period is about 109 frames long, and an offset of half that would make the copies cancel
    // instead of adding up.
    audio->SetTime(b, audio->Time(a));
    const float two = Measure().left;
    EXPECT_GT(two, one * 1.5f) << "two in-phase copies add up";
    // Destroying one source must leave the sound data alone while another source still plays the
    // same clip.
    audio->DestroySource(a);
    audio->Update(0);  // lets the output tidy up; b still needs the clip
    EXPECT_NEAR(Measure().left, one, one * 0.02f);
}

TEST_F(Loopback, ReplacedClipsAreLetGo) {
    const SourceId id = audio->CreateSource();
    // A weak pointer watches the clip's data without keeping it alive, so it expires as soon as
    // the last holder lets go.
    std::weak_ptr<const void> first;
    {
        // The local clip ends with this scope. After that the source is what keeps the data alive.
        const Clip temporary = ToneClip(330, 0.2f, Rate);
        first = temporary.Lifetime();
        audio->SetClip(id, temporary);
        audio->Play(id);
        audio->Render(2400);
    }
    EXPECT_FALSE(first.expired()) << "the playing source holds its clip";
    audio->SetClip(id, ToneClip(550, 0.5f, Rate));
    // The expiry is checked after Update, since the output may let go of a replaced clip there and
    // not already in SetClip.
    audio->Update(0);
    EXPECT_TRUE(first.expired()) << "nothing keeps a replaced clip alive";
    audio->Play(id);
    audio->Render(Settle);
    EXPECT_NEAR(Frequency(Channel(audio->Render(Rate / 5), 0), Rate), 550.0f, 5.0f);
}

// Needs two systems side by side, so it does without the fixture. Each has one source, the first
// it created, so state shared between the systems would make the quiet one sound or report that it
// is playing.
TEST(LoopbackSystems, TwoAtOnceKeepTheirOwnSources) {
    AudioConfig config;
    config.output = OutputKind::Loopback;
    AudioSystem loud(config);
    AudioSystem quiet(config);
    ASSERT_EQ(loud.Kind(), OutputKind::Loopback);
    ASSERT_EQ(quiet.Kind(), OutputKind::Loopback);
    SourceDesc desc;
    desc.clip = ToneClip(440, 0.5f, 48000);
    const SourceId id = loud.CreateSource(desc);
    const SourceId idle = quiet.CreateSource();
    loud.Play(id);
    quiet.Play(idle);
    EXPECT_EQ(Rms(quiet.Render(4800)), 0.0f);
    EXPECT_GT(Rms(loud.Render(4800)), 0.1f);
    EXPECT_TRUE(loud.IsPlaying(id));
    EXPECT_FALSE(quiet.IsPlaying(idle));
}
