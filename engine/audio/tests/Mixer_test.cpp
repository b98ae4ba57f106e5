/*
 * Checks the volume arithmetic of the mixer by itself, with no audio output involved. Groups form
 * a tree under Master, and volumes are set in decibels either on a group directly or through a
 * named parameter bound to it. What a source gets is the linear gain, the product of all gains
 * from its group up to Master. The tests cover the conversion between the two scales, that
 * product, the clamping of volumes, the version counter that tells of changes, and refused
 * definitions.
 */
#include "engine/audio/Mixer.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using namespace Engine::Audio;

TEST(Decibels, ConvertBothWays) {
    struct Case {
        float db;
        float gain;
    };
    // Gain is 10^(dB / 20), so -20 gives 0.1 and +20 gives 10. The -79.9 case lies just above the
    // silence floor and must still yield its small gain, about 0.0001, instead of being cut to
    // zero.
    for (const Case c : {Case{0, 1}, Case{-6.0206f, 0.5f}, Case{-20, 0.1f}, Case{-40, 0.01f}, Case{20, 10},
                         Case{-79.9f, 1.0116e-4f}}) {
        // The tolerance scales with the gain; a fixed one would let the smallest cases pass with
        // almost any value.
        EXPECT_NEAR(DbToGain(c.db), c.gain, c.gain * 1e-3f) << c.db;
        EXPECT_NEAR(GainToDb(c.gain), c.db, 1e-2f) << c.gain;
    }
    // From -80 downward the gain is exactly 0. NaN compares false with everything, so a plain "at
    // or below the floor" test would let it through; it has to end up silent too.
    for (const float silent :
         {-80.0f, -80.5f, -200.0f, -std::numeric_limits<float>::infinity(), std::nanf("")})
        EXPECT_EQ(DbToGain(silent), 0.0f) << silent;
    EXPECT_EQ(GainToDb(0), SilenceDb);
    EXPECT_EQ(GainToDb(-1), SilenceDb);
    // A gain of 0.00001 would be -100 dB and is raised to the floor. Zero and negative gains have
    // no logarithm and land there as well.
    EXPECT_EQ(GainToDb(1e-5f), SilenceDb);
}

// Builds Master with Sound and Music below it, and Voices below Sound. Sound and Music have a
// parameter each and Voices has none, so changes to Voices' gain through a parameter must come by
// way of its parent.
class MixerTree : public ::testing::Test {
protected:
    void SetUp() override {
        sound = mixer.AddGroup("Sound", mixer.Master());
        music = mixer.AddGroup("Music", mixer.Master());
        voices = mixer.AddGroup("Voices", sound);
        ASSERT_TRUE(sound.IsValid() && music.IsValid() && voices.IsValid());
        ASSERT_TRUE(mixer.Expose("SoundVolume", sound));
        ASSERT_TRUE(mixer.Expose("MusicVolume", music));
    }
    Mixer mixer;
    GroupId sound, music, voices;
};

TEST_F(MixerTree, StartsWithMasterAtUnity) {
    Mixer fresh;
    EXPECT_EQ(fresh.Name(fresh.Master()), "Master");
    EXPECT_EQ(fresh.Find("Master"), fresh.Master());
    // Master's parent is an invalid id, which marks the top of the path.
    EXPECT_FALSE(fresh.Parent(fresh.Master()).IsValid());
    EXPECT_EQ(fresh.VolumeDb(fresh.Master()), 0.0f);
    EXPECT_EQ(fresh.Gain(fresh.Master()), 1.0f);
}

TEST_F(MixerTree, KnowsItsShape) {
    EXPECT_EQ(mixer.Find("Voices"), voices);
    EXPECT_EQ(mixer.Parent(voices), sound);
    EXPECT_EQ(mixer.Parent(sound), mixer.Master());
    EXPECT_EQ(mixer.Name(music), "Music");
    EXPECT_FALSE(mixer.Find("Ambience").IsValid());
}

TEST_F(MixerTree, GainIsTheProductAlongThePathToMaster) {
    ASSERT_TRUE(mixer.SetVolumeDb(mixer.Master(), -6.0206f));
    ASSERT_TRUE(mixer.SetVolumeDb(sound, -20));
    ASSERT_TRUE(mixer.SetVolumeDb(voices, 6.0206f));
    ASSERT_TRUE(mixer.SetVolumeDb(music, -40));
    EXPECT_NEAR(mixer.Gain(mixer.Master()), 0.5f, 1e-4f);
    // Sound is 0.5 * 0.1 = 0.05. Voices adds a boost of 2 and gets 0.1, while Music, on its own
    // branch, gets 0.5 * 0.01 = 0.005.
    EXPECT_NEAR(mixer.Gain(sound), 0.05f, 1e-5f);
    EXPECT_NEAR(mixer.Gain(voices), 0.1f, 1e-5f);
    EXPECT_NEAR(mixer.Gain(music), 0.005f, 1e-6f);
    // Unknown groups play as Master.
    EXPECT_NEAR(mixer.Gain(GroupId{99}), 0.5f, 1e-4f);
    EXPECT_NEAR(mixer.Gain(GroupId{}), 0.5f, 1e-4f);
}

TEST_F(MixerTree, SilenceAnywhereOnThePathSilencesTheBranch) {
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", -80));
    EXPECT_EQ(mixer.Gain(sound), 0.0f);
    EXPECT_EQ(mixer.Gain(voices), 0.0f);
    EXPECT_EQ(mixer.Gain(music), 1.0f);
    // Even the largest boost further down multiplies a gain of zero, so a silent parent cannot be
    // overridden by its children.
    ASSERT_TRUE(mixer.SetVolumeDb(voices, MaxGroupDb));
    EXPECT_EQ(mixer.Gain(voices), 0.0f);
}

TEST_F(MixerTree, ExposedParametersReadAndWriteTheirGroup) {
    // The settings screen maps a 0..1 slider to v * 80 - 80 dB.
    for (const float slider : {0.0f, 0.25f, 0.5f, 1.0f}) {
        // The slider steps give -80, -60, -40 and 0 dB. All are exact as floats, so the values
        // read back can be compared without a tolerance.
        const float db = slider * 80 - 80;
        ASSERT_TRUE(mixer.SetParameter("SoundVolume", db));
        // A starting value outside the tested range shows that GetParameter really wrote the
        // result.
        float read = 123;
        ASSERT_TRUE(mixer.GetParameter("SoundVolume", read));
        EXPECT_EQ(read, db);
        EXPECT_EQ(mixer.VolumeDb(sound), db);
        EXPECT_NEAR(mixer.Gain(voices), DbToGain(db), 1e-6f);
    }
    EXPECT_EQ(mixer.VolumeDb(music), 0.0f);
}

TEST_F(MixerTree, UnknownParameterIsRefused) {
    float db = 42;
    // Names are matched with case, and a failed read leaves the caller's variable as it was.
    EXPECT_FALSE(mixer.GetParameter("soundvolume", db));
    EXPECT_FALSE(mixer.GetParameter("Nope", db));
    EXPECT_EQ(db, 42.0f);
    const uint64_t before = mixer.Version();
    EXPECT_FALSE(mixer.SetParameter("Nope", -10));
    EXPECT_EQ(mixer.Version(), before);
}

TEST_F(MixerTree, VolumesAreClampedToTheUsableRange) {
    ASSERT_TRUE(mixer.SetParameter("MusicVolume", -500));
    EXPECT_EQ(mixer.VolumeDb(music), SilenceDb);
    ASSERT_TRUE(mixer.SetParameter("MusicVolume", 100));
    EXPECT_EQ(mixer.VolumeDb(music), MaxGroupDb);
    // NaN would slip through an ordinary clamp and spoil every product below the group, so it is
    // stored as silence. The call still reports success, since false stands for an unknown group.
    ASSERT_TRUE(mixer.SetParameter("MusicVolume", std::nanf("")));
    EXPECT_EQ(mixer.VolumeDb(music), SilenceDb);
    EXPECT_FALSE(mixer.SetVolumeDb(GroupId{77}, 0));
}

TEST_F(MixerTree, VersionMovesOnlyWhenAVolumeChanges) {
    const uint64_t v0 = mixer.Version();
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", -3));
    const uint64_t v1 = mixer.Version();
    EXPECT_NE(v1, v0);
    // Setting the value a group already has succeeds but leaves the version alone, so an unchanged
    // version means that gains computed earlier still hold.
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", -3));
    EXPECT_EQ(mixer.Version(), v1);
}

TEST_F(MixerTree, BadDefinitionsLogAnErrorAndChangeNothing) {
    struct Case {
        const char* what;
        // Returns whether the mixer accepted the definition; every case in the table must give
        // false.
        std::function<bool(Mixer&)> attempt;
    };
    const std::vector<Case> cases = {
        {"duplicate group", [](Mixer& m) { return m.AddGroup("Sound", m.Master()).IsValid(); }},
        {"unknown parent", [](Mixer& m) { return m.AddGroup("Ambience", GroupId{50}).IsValid(); }},
        {"unnamed group", [](Mixer& m) { return m.AddGroup("", m.Master()).IsValid(); }},
        {"duplicate parameter", [&](Mixer& m) { return m.Expose("SoundVolume", music); }},
        {"parameter of unknown group", [](Mixer& m) { return m.Expose("Other", GroupId{50}); }},
        {"unnamed parameter", [&](Mixer& m) { return m.Expose("", music); }},
    };
    for (const Case& c : cases) {
        // A new capture for each round, so the count of one error belongs to this case alone.
        Log::Capture log;
        EXPECT_FALSE(c.attempt(mixer)) << c.what;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << c.what;
    }
    EXPECT_EQ(mixer.Find("Sound"), sound);
    EXPECT_FALSE(mixer.Find("Ambience").IsValid());
    float db = 0;
    EXPECT_FALSE(mixer.GetParameter("Other", db));
    // The rejected second "SoundVolume" tried to bind the name to Music. The parameter must still
    // move Sound and leave Music at 0 dB.
    ASSERT_TRUE(mixer.SetParameter("SoundVolume", -12));
    EXPECT_EQ(mixer.VolumeDb(sound), -12.0f);
    EXPECT_EQ(mixer.VolumeDb(music), 0.0f);
}
