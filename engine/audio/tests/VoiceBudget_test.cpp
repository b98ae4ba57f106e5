// More sources than output voices: the loudest are heard, the rest play on unheard (keeping time, ending
// on time) and take a voice over once they are loud enough.
#include "engine/audio/AudioSystem.h"

#include "AudioTestUtil.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <array>

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {

// The tests share these frame counts. Rendering at this rate makes one second 48000 frames and one
// 60 Hz game frame 800.
constexpr int Rate = 48000;
constexpr int Settle = 1024;  // OpenAL ramps gains and starts over this many frames; measure after them
// A tenth of a second is 4800 frames and holds a whole number of cycles of the tones measured
// here: 40 of 400 Hz, 44 of 440 Hz, 70 of 700 Hz.
constexpr int Window = Rate / 10;

// The two output kinds keep time differently in these tests: with Loopback, sounds advance by the
// frames asked of Render; with Headless, by the seconds given to Update. The sample rate is filled
// in for either kind, so the same helper serves Reopen in both directions.
AudioConfig Budget(OutputKind kind, int maxVoices) {
    AudioConfig c;
    c.output = kind;
    c.loopbackSampleRate = Rate;
    c.maxVoices = maxVoices;
    return c;
}

// The clip lasts one second, so the time of such a source wraps at 1: after 1.2 s of play it reads
// 0.2. Tests that compare times rely on that length.
SourceDesc Looping(float frequency, float volume, int rate = Rate) {
    SourceDesc d;
    d.clip = ToneClip(frequency, 1.0f, rate);
    d.volume = volume;
    d.loop = true;
    return d;
}

/// Amplitude of each tone in the left channel of the next tenth of a second, after settling.
template <size_t N>
std::array<float, N> Tones(AudioSystem& audio, const std::array<float, N>& frequencies) {
    // These frames are thrown away but still play. One call to Tones moves the sounds on by 1024 +
    // 4800 = 5824 frames, about 0.121 s, which later checks of Time have to add.
    audio.Render(Settle);
    const std::vector<float> left = Channel(audio.Render(Window), 0);
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i)
        out[i] = ToneAmplitude(left, frequencies[i], Rate);
    return out;
}

// Counting both levels together lets 0 show that a shortage of voices was handled silently, and 1
// that a warning came with no error beside it.
size_t Lines(const Log::Capture& log) {
    return log.Count(Log::Level::Warning) + log.Count(Log::Level::Error);
}

}  // namespace

TEST(VoiceBudget, TheLoudestAreHeardWhateverOrderTheyStartIn) {
    const std::array<float, 3> frequency{900, 600, 400};
    const std::array<float, 3> volume{1.0f, 0.6f, 0.3f};  // loud, middle, quiet
    struct Case {
        const char* what;
        std::array<size_t, 3> order;
    };
    // The orders hold indices into frequency and volume. With {2, 1, 0} the sounds at 0.3 and 0.6
    // fill both voices first, so the loudest must take one away from a sound that is already
    // heard.
    const Case cases[] = {
        {"quietest first", {2, 1, 0}}, {"loudest first", {0, 1, 2}}, {"middle first", {1, 2, 0}}};
    for (const Case& c : cases) {
        // Declared before the audio system, so it also catches lines logged while the output
        // opens, and it outlives the system through its shutdown.
        Log::Capture log;
        AudioSystem audio(Budget(OutputKind::Loopback, 2));
        ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
        std::array<SourceId, 3> id;
        for (size_t i = 0; i < 3; ++i)
            id[i] = audio.CreateSource(Looping(frequency[i], volume[i]));
        for (size_t i : c.order)
            audio.Play(id[i]);

        // No Update runs between Play and this measurement, so the right sounds must hold the
        // voices without waiting for a game frame.
        const std::array<float, 3> heard = Tones(audio, frequency);
        EXPECT_GT(heard[0], 0.1f) << c.what;
        EXPECT_GT(heard[1], 0.05f) << c.what;
        EXPECT_LT(heard[2], 0.002f) << c.what << ": the quietest is not mixed";
        EXPECT_TRUE(audio.IsHeard(id[0]) && audio.IsHeard(id[1])) << c.what;
        EXPECT_FALSE(audio.IsHeard(id[2])) << c.what;
        // Being heard and playing are separate answers: the quietest source has no voice here and
        // still counts as playing.
        for (const SourceId s : id)
            EXPECT_TRUE(audio.IsPlaying(s)) << c.what;
        EXPECT_EQ(audio.Voices().heard, 2) << c.what;
        EXPECT_EQ(audio.Voices().spare, 0) << c.what;
        EXPECT_EQ(Lines(log), 0u) << c.what;
    }
}

TEST(VoiceBudget, ABattleHearsTheNearestWhereverTheListenerGoes) {
    // More looping voices than the output itself has (OpenAL Soft: 256), along a line ahead.
    constexpr size_t Count = 300;
    Log::Capture log;
    AudioSystem audio(Budget(OutputKind::Loopback, 32));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    std::vector<SourceId> monsters;
    for (size_t i = 0; i < Count; ++i) {
        // All sources share one volume and tone, so distance alone decides who is heard. They
        // stand at z = 2 to 301, nearest first, which makes the index the rank.
        SourceDesc d = Looping(440, 1);
        d.spatialBlend = 1;
        d.position = {0, 0, 2.0f + static_cast<float>(i)};
        monsters.push_back(audio.CreateSource(d));
        // Creating and playing must succeed far past the 32 voices; having no voice is not a
        // failure to create.
        ASSERT_TRUE(audio.IsValid(monsters.back())) << i;
        audio.Play(monsters.back());
    }
    // One game frame: 800 frames of sound are rendered first, then Update reacts to the time that
    // has passed.
    const auto frame = [&] {
        audio.Render(Rate / 60);
        audio.Update(1.0f / 60);
    };
    for (int f = 0; f < 30; ++f)
        frame();
    EXPECT_EQ(audio.Voices().heard, 32);
    for (size_t i = 0; i < Count; ++i) {
        EXPECT_TRUE(audio.IsPlaying(monsters[i])) << i;
        EXPECT_EQ(audio.IsHeard(monsters[i]), i < 32) << i;
    }

    // Walk to the far end: the voices follow within a frame, and every sound is where the clock says.
    audio.SetListener({0, 0, 2.0f + Count}, Quaternion(1, 0, 0, 0));
    frame();
    EXPECT_EQ(audio.Voices().heard, 32);
    // Source 0 has just lost its voice, so its time is now kept without one. The sources started
    // together with clips of equal length, so heard and unheard ones must agree to about one
    // sample frame.
    const float now = audio.Time(monsters[0]);
    for (size_t i = 0; i < Count; ++i) {
        EXPECT_EQ(audio.IsHeard(monsters[i]), i >= Count - 32) << i;
        EXPECT_NEAR(audio.Time(monsters[i]), now, 1.0f / Rate + 1e-5f) << i;
    }
    // Another second of play takes each one-second loop round its end at least once, with most
    // sources unheard, before the log is checked.
    for (int f = 0; f < 60; ++f)
        frame();
    EXPECT_EQ(Lines(log), 0u) << "sources outnumbering voices is no error";
}

TEST(VoiceBudget, AnOutputThatRunsOutFirstIsToldOnceAndCountsAsTheBudget) {
    // OpenAL Soft's loopback device gives 256 voices unless an alsoft.conf asks for more.
    constexpr int Count = 400;
    Log::Capture log;
    AudioSystem audio(Budget(OutputKind::Loopback, 1000));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    std::vector<SourceId> ids;
    for (int i = 0; i < Count; ++i) {
        // Volumes fall from 1 to 0.0025 in the order of playing, so a later source is never louder
        // than an earlier one and has no claim on a taken voice.
        ids.push_back(audio.CreateSource(Looping(440, 1.0f - static_cast<float>(i) / Count)));
        audio.Play(ids.back());
    }
    // Taken before the first Update: the budget must already have dropped from the configured 1000
    // to what the output really gave.
    const VoiceUse use = audio.Voices();
    EXPECT_LT(use.budget, Count);
    EXPECT_GT(use.budget, 0);
    EXPECT_EQ(use.heard, use.budget);
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "voices"));

    // Playing one of the loudest sources again in each frame, while hundreds wait, gives the
    // shortage 20 more chances to be logged.
    for (int f = 0; f < 20; ++f) {
        audio.Play(ids[static_cast<size_t>(f)]);
        audio.Render(Rate / 60);
        audio.Update(1.0f / 60);
    }
    for (const SourceId id : ids)
        EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_EQ(Lines(log), 1u) << "told once, not every frame";
    EXPECT_EQ(audio.Voices().heard, use.budget);
}

TEST(VoiceBudget, AVirtualSourceThatComesCloseGoesOnFromItsTime) {
    AudioSystem audio(Budget(OutputKind::Loopback, 1));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    // The far sound's clip changes tone after one second, so what is heard tells where in it we are.
    std::vector<float> samples = Sine(300, 1.0f, Rate);
    const std::vector<float> second = Sine(700, 1.0f, Rate);
    samples.insert(samples.end(), second.begin(), second.end());
    SourceDesc far;
    far.clip = Clip::FromSamples(samples, 1, Rate, "two tones");
    far.spatialBlend = 1;
    far.position = {0, 0, 40};
    SourceDesc near = Looping(440, 1);
    near.spatialBlend = 1;
    near.position = {0, 0, 2};
    // Both sources have the same volume; the nearer one at 2 wins the single voice over the one at
    // 40.
    const SourceId hog = audio.CreateSource(near);
    const SourceId id = audio.CreateSource(far);
    audio.Play(hog);
    audio.Play(id);
    EXPECT_FALSE(audio.IsHeard(id));

    audio.Render(Rate * 6 / 5);  // 1.2 s
    // Update gets 0 seconds, so the 1.2 s expected below can come from the rendered frames alone.
    audio.Update(0);
    EXPECT_TRUE(audio.IsPlaying(id));
    EXPECT_NEAR(audio.Time(id), 1.2f, 1e-4f);

    // Swapping near and far and then updating by 0 trades the voice without letting time pass, so
    // the source must take over at exactly 1.2 s.
    audio.SetPosition(id, {0, 0, 1});
    audio.SetPosition(hog, {0, 0, 30});
    audio.Update(0);
    EXPECT_TRUE(audio.IsHeard(id));
    EXPECT_FALSE(audio.IsHeard(hog));
    EXPECT_TRUE(audio.IsPlaying(hog)) << "losing the voice is not stopping";
    EXPECT_NEAR(audio.Time(id), 1.2f, 1e-4f);
    // Settling and measuring cover about 1.2 to 1.32 s of the clip, wholly inside the 700 Hz half.
    // A restart would give 300 Hz instead.
    const std::array<float, 3> heard = Tones(audio, std::array<float, 3>{700, 300, 440});
    EXPECT_GT(heard[0], 0.1f) << "the second tone: it went on from 1.2 s";
    EXPECT_LT(heard[1], 0.002f) << "not started over";
    EXPECT_LT(heard[2], 0.002f) << "the far one is unheard";
    // At 1.2 s the one-second loop had wrapped to 0.2; the 5824 frames rendered by Tones bring it
    // to about 0.321.
    EXPECT_NEAR(audio.Time(hog), 0.2f + static_cast<float>(Settle + Window) / Rate, 1e-3f)
        << "its one-second loop goes on unheard";
}

TEST(VoiceBudget, SoundsOfAboutTheSameLevelDoNotTradeTheVoice) {
    struct Case {
        float volume;  // of the waiting sound, against 0.5 for the heard one
        bool takesOver;
    };
    // A louder sound must lead by a margin before it takes a voice. 0.55 beats the heard sound
    // even at its 0.52 peak, yet has to wait; 0.75 is about 1.44 times that peak and takes over.
    for (const Case c : {Case{0.5f, false}, Case{0.55f, false}, Case{0.75f, true}, Case{1.0f, true}}) {
        AudioSystem audio(Budget(OutputKind::Headless, 1));
        const SourceId heard = audio.CreateSource(Looping(440, 0.5f, 8000));
        // It starts at 0.4, below the other's 0.5, so the voice is surely held by the first source
        // before the case's volume is set.
        const SourceId waiting = audio.CreateSource(Looping(440, 0.4f, 8000));
        audio.Play(heard);
        audio.Play(waiting);
        audio.SetVolume(waiting, c.volume);
        int trades = 0;
        bool was = audio.IsHeard(heard);
        for (int f = 0; f < 30; ++f) {
            audio.SetVolume(heard, f % 2 ? 0.52f : 0.48f);  // a little wobble, as with walking
            audio.Update(1.0f / 60);
            // Changes in either direction count, so a sound that won the voice and handed it back
            // would give 2 and fail the case that expects 1.
            trades += audio.IsHeard(heard) != was;
            was = audio.IsHeard(heard);
        }
        EXPECT_EQ(trades, c.takesOver ? 1 : 0) << c.volume;
        EXPECT_EQ(audio.IsHeard(waiting), c.takesOver) << c.volume;
        EXPECT_NE(audio.IsHeard(heard), audio.IsHeard(waiting)) << c.volume;
    }
}

TEST(VoiceBudget, AnUnheardOneShotEndsOnTimeAndIsReportedOnce) {
    for (const bool heardAtFirst : {false, true}) {
        const char* what = heardAtFirst ? "loses its voice halfway" : "never heard";
        AudioSystem audio(Budget(OutputKind::Headless, 1));
        SourceDesc shot;
        // Two seconds of clip at pitch 2 last one second of real time, and Time counts clip
        // seconds: nine updates of 0.1 s bring it to 1.8.
        shot.clip = ToneClip(440, 2.0f, 8000);
        shot.pitch = 2;
        shot.volume = 0.5f;
        shot.userValue = 7;
        const SourceId id = audio.CreateSource(shot);
        const SourceId hog = audio.CreateSource(Looping(440, 1, 8000));
        // The order of Play makes the two cases: the hog either holds the voice from the start, or
        // arrives at f == 5 and takes it from the quieter shot.
        if (!heardAtFirst) audio.Play(hog);
        audio.Play(id);
        for (int f = 0; f < 9; ++f) {
            if (heardAtFirst && f == 5) audio.Play(hog);
            audio.Update(0.1f);
            ASSERT_TRUE(audio.IsPlaying(id)) << what << " " << f;
            EXPECT_EQ(audio.IsHeard(id), heardAtFirst && f < 5) << what << " " << f;
            EXPECT_TRUE(audio.Ended().empty()) << what;
        }
        EXPECT_NEAR(audio.Time(id), 1.8f, 1e-4f) << what;
        // The extra 0.0001 s carries the clip past its end at 2.0 despite rounding in the summed
        // steps.
        audio.Update(0.1001f);
        EXPECT_FALSE(audio.IsPlaying(id)) << what;
        EXPECT_EQ(audio.Time(id), 0.0f) << what;
        ASSERT_EQ(audio.Ended().size(), 1u) << what;
        EXPECT_EQ(audio.Ended()[0].source, id) << what;
        EXPECT_EQ(audio.Ended()[0].userValue, 7u) << what;
        // Ended holds the endings of the latest Update, so the next one must leave it empty.
        audio.Update(0.1f);
        EXPECT_TRUE(audio.Ended().empty()) << what << ": once";
        EXPECT_TRUE(audio.IsHeard(hog)) << what;
    }
}

TEST(VoiceBudget, EveryWayOfLettingGoGivesTheVoiceToTheNextSound) {
    struct Case {
        const char* what;
        void (*letGo)(AudioSystem&, SourceId);
    };
    // Each entry frees the voice by another path. The last needs no call on the source: 0.25 s
    // already played plus 0.3 s passes the end of the 0.5 s clip.
    const Case cases[] = {
        {"stop", [](AudioSystem& a, SourceId id) { a.Stop(id); }},
        {"pause", [](AudioSystem& a, SourceId id) { a.Pause(id); }},
        {"destroy", [](AudioSystem& a, SourceId id) { a.DestroySource(id); }},
        {"new clip", [](AudioSystem& a, SourceId id) { a.SetClip(id, ToneClip(220, 1, 8000)); }},
        {"clip ends", [](AudioSystem& a, SourceId) { a.Update(0.3f); }},
    };
    for (const Case& c : cases) {
        AudioSystem audio(Budget(OutputKind::Headless, 2));
        const SourceId hog = audio.CreateSource(Looping(440, 1, 8000));
        SourceDesc shot;
        shot.clip = ToneClip(440, 0.5f, 8000);
        shot.volume = 0.8f;
        const SourceId subject = audio.CreateSource(shot);
        // At 0.2 against 1 and 0.8 this source is third for two voices, so it can be heard only
        // after the subject lets go.
        const SourceId waiting = audio.CreateSource(Looping(440, 0.2f, 8000));
        audio.Play(hog);
        audio.Play(subject);
        audio.Play(waiting);
        audio.Update(0.25f);
        ASSERT_FALSE(audio.IsHeard(waiting)) << c.what;

        c.letGo(audio, subject);
        // A short Update gives the system its chance to hand the freed voice on; the checks do not
        // demand it within the releasing call itself.
        audio.Update(0.05f);
        EXPECT_TRUE(audio.IsHeard(waiting)) << c.what;
        EXPECT_TRUE(audio.IsHeard(hog)) << c.what;
        const VoiceUse use = audio.Voices();
        EXPECT_EQ(use.heard, 2) << c.what;
        EXPECT_EQ(use.spare, 0) << c.what << ": the voice let go was reused, no third made";
        audio.Update(0.1f);
        // Both loops began together, so equal times show that the wait without a voice cost the
        // source nothing.
        EXPECT_NEAR(audio.Time(waiting), audio.Time(hog), 1e-4f) << c.what << ": it kept its time meanwhile";
    }
}

TEST(VoiceBudget, PausingEverythingFreezesUnheardSoundsToo) {
    AudioSystem audio(Budget(OutputKind::Headless, 1));
    const SourceId heard = audio.CreateSource(Looping(440, 0.5f, 8000));
    const SourceId unheard = audio.CreateSource(Looping(440, 0.2f, 8000));
    audio.Play(heard);
    audio.Play(unheard);
    audio.Update(0.25f);
    audio.PauseAll();
    SourceDesc alarm = Looping(440, 1, 8000);
    const SourceId late = audio.CreateSource(alarm);
    // Played while everything is paused, this source counts as playing but stays at time 0, even
    // through the 3 s Update that follows.
    audio.Play(late);
    audio.Update(3);
    EXPECT_NEAR(audio.Time(heard), 0.25f, 1e-4f);
    EXPECT_NEAR(audio.Time(unheard), 0.25f, 1e-4f);
    EXPECT_EQ(audio.Time(late), 0.0f);
    for (const SourceId id : {heard, unheard, late})
        EXPECT_TRUE(audio.IsPlaying(id));
    audio.Pause(unheard);
    audio.Resume(unheard);  // the owner's pause and resume while everything is paused change nothing

    // Voices are shared out anew inside ResumeAll: no Update comes before the check that the late
    // source at volume 1 has displaced the one at 0.5.
    audio.ResumeAll();
    EXPECT_TRUE(audio.IsHeard(late)) << "the loudest starts when output resumes";
    EXPECT_FALSE(audio.IsHeard(heard));
    audio.Update(0.25f);
    EXPECT_NEAR(audio.Time(late), 0.25f, 1e-4f);
    EXPECT_NEAR(audio.Time(heard), 0.5f, 1e-4f);
    EXPECT_NEAR(audio.Time(unheard), 0.5f, 1e-4f);

    audio.Pause(unheard);
    audio.Update(0.25f);
    EXPECT_TRUE(audio.IsPaused(unheard));
    EXPECT_NEAR(audio.Time(unheard), 0.5f, 1e-4f);
    // Seeking works on a source that is both paused and unheard: from 0.9, another 0.25 s makes
    // 1.15, which wraps to 0.15.
    audio.SetTime(unheard, 0.9f);
    audio.Resume(unheard);
    audio.Update(0.25f);
    EXPECT_NEAR(audio.Time(unheard), 0.15f, 1e-4f) << "from where it was put, round the loop";
}

TEST(VoiceBudget, ReopeningHearsUnheardSoundsAtTheirTime) {
    AudioSystem audio(Budget(OutputKind::Headless, 1));
    const SourceId loud = audio.CreateSource(Looping(900, 1));
    const SourceId quiet = audio.CreateSource(Looping(400, 0.5f));
    audio.Play(loud);
    // The quiet source starts 0.2 s after the loud one, so the two carry different times, 0.5 and
    // 0.3, into the reopened output and a mix-up would show.
    audio.Update(0.2f);
    audio.Play(quiet);
    audio.Update(0.3f);
    ASSERT_FALSE(audio.IsHeard(quiet));

    audio.Reopen(Budget(OutputKind::Loopback, 2));
    ASSERT_EQ(audio.Kind(), OutputKind::Loopback);
    EXPECT_TRUE(audio.IsHeard(loud) && audio.IsHeard(quiet)) << "room for both now";
    EXPECT_NEAR(audio.Time(loud), 0.5f, 1e-3f);
    EXPECT_NEAR(audio.Time(quiet), 0.3f, 1e-3f);
    const std::array<float, 2> heard = Tones(audio, std::array<float, 2>{900, 400});
    EXPECT_GT(heard[0], 0.1f);
    EXPECT_GT(heard[1], 0.05f);

    // Going back to one voice takes it from the quieter source, whose time must still include the
    // 5824 frames rendered in between.
    audio.Reopen(Budget(OutputKind::Headless, 1));
    EXPECT_TRUE(audio.IsHeard(loud));
    EXPECT_FALSE(audio.IsHeard(quiet));
    EXPECT_TRUE(audio.IsPlaying(quiet));
    EXPECT_NEAR(audio.Time(quiet), 0.3f + static_cast<float>(Settle + Window) / Rate, 1e-3f);
}
