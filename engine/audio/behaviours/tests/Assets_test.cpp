// Clip and mixer assets: decoded once, bad files reported once, mixer layouts applied once and group
// references resolved by name.
#include "Fixture.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/audio/behaviours/MixerAsset.h"
#include "engine/core/Log.h"

using namespace Engine;
using namespace Engine::Audio;
using namespace Engine::Audio::Test;

namespace {
using ClipAssets = AudioWorldTest;
using MixerAssets = AudioWorldTest;
}  // namespace

// Checks the two levels of sharing: one asset object per path, and one decoded clip per asset.
TEST_F(ClipAssets, LoadedOncePerPathAndDecodedOnFirstUse) {
    const ClipAsset* a = Assets::Load<ClipAsset>("audio/tone.clip.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Assets::Load<ClipAsset>("audio/tone.clip.json"), a);
    // Has to come before the first GetClip or Length call, since either one triggers decoding.
    EXPECT_FALSE(a->IsDecoded()) << "nothing is decoded until the sound is needed";
    const Clip& clip = a->GetClip();
    EXPECT_TRUE(a->IsDecoded());
    EXPECT_NEAR(a->Length(), 0.5f, 1e-3f);
    EXPECT_EQ(clip.Channels(), 1);
    EXPECT_EQ(clip.SampleRate(), 16000);
    // Clip ids stand for identity here: equal ids mean the same decoded sound, while the other
    // asset's clip must have a different one.
    EXPECT_EQ(a->GetClip().Id(), clip.Id()) << "later uses share the decoded clip";
    EXPECT_NE(Assets::Load<ClipAsset>("audio/long.clip.json")->GetClip().Id(), clip.Id());
}

// Runs each way a sound file can fail through its own asset: a missing file, undecodable content,
// a path that leaves the assets folder, and no name at all. The first two are reported by
// Clip::Load, the last two by ClipAsset itself.
TEST_F(ClipAssets, BadSoundFilesGiveAnEmptyClipAndOneError) {
    _assets.Write("audio/broken.wav", "this is not a sound");
    struct Case {
        const char* file;
        const char* logged;
    };
    const Case cases[] = {
        {"audio/none.wav", "audio/none.wav"},
        {"audio/broken.wav", "audio/broken.wav"},
        {"../outside.wav", "is not a path inside the assets folder"},
        {"", "names no sound file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new path for each case, because assets are cached by path and a reused one would
        // return the previous case's asset.
        const std::string path = "audio/bad" + std::to_string(n++) + ".clip.json";
        _assets.Write(path,
                      std::string(R"({"type": "Engine::Audio::ClipAsset", "file": ")") + c.file + "\"}");
        const ClipAsset* asset = Assets::Load<ClipAsset>(path);
        ASSERT_NE(asset, nullptr) << c.file;
        // Capturing starts after the load, so the count covers only what using the clip logs.
        Log::Capture log;
        EXPECT_TRUE(asset->GetClip().IsEmpty()) << c.file;
        // Length calls GetClip a second time, which is what gives the single-error check below its
        // meaning.
        EXPECT_EQ(asset->Length(), 0.0f) << c.file;
        EXPECT_TRUE(log.Contains(Log::Level::Error, c.logged)) << c.file;
        EXPECT_EQ(log.Count(Log::Level::Error), 1u) << c.file << ": reported once, not on every use";
    }
}

TEST_F(MixerAssets, LayoutIsAppliedOnceWithVolumesParentsAndExposedParameters) {
    AudioWorld& audio = Install(OutputKind::Headless);
    const MixerAsset* asset = Assets::Load<MixerAsset>("audio/test.mixer.json");
    ASSERT_NE(asset, nullptr);
    audio.UseMixer(*asset);
    // Created after the first UseMixer, so only the repeated call is measured.
    Log::Capture log;
    audio.UseMixer(*asset);
    EXPECT_EQ(log.Lines().size(), 0u) << "a second use changes nothing and complains about nothing";

    Mixer& mixer = audio.GetMixer();
    const GroupId sound = mixer.Find("Sound");
    const GroupId ui = mixer.Find("UI");
    ASSERT_TRUE(sound.IsValid());
    ASSERT_TRUE(ui.IsValid());
    EXPECT_EQ(mixer.Parent(sound), mixer.Master());
    // UI hangs under Sound rather than Master, so the layout's nesting survived.
    EXPECT_EQ(mixer.Parent(ui), sound);
    EXPECT_FLOAT_EQ(mixer.VolumeDb(ui), -6.0f);

    // Setting a parameter writes the volume of the group it exposes, so the mixer and GetParameter
    // must both report -40.
    EXPECT_TRUE(audio.SetParameter("SoundVolume", -40));
    EXPECT_FLOAT_EQ(mixer.VolumeDb(sound), -40.0f) << "the parameter drives the Sound group";
    float db = 0;
    EXPECT_TRUE(audio.GetParameter("SoundVolume", db));
    EXPECT_FLOAT_EQ(db, -40.0f);
    EXPECT_FALSE(audio.SetParameter("MusicVolume", 0));
}

// Applies two layouts to one mixer. The second repeats "Sound", adds "Voices" below it, and
// carries one group and one parameter whose targets do not exist.
TEST_F(MixerAssets, SharedGroupNamesAreReusedAndUnknownNamesAreReported) {
    _assets.Write("audio/other.mixer.json", R"({"type": "Engine::Audio::MixerAsset",
        "groups": [{"name": "Sound"}, {"name": "Voices", "parent": "Sound"}, {"name": "Lost", "parent": "Nowhere"}],
        "exposed": [{"name": "VoiceVolume", "group": "Voices"}, {"name": "Broken", "group": "Missing"}]})");
    AudioWorld& audio = Install(OutputKind::Headless);
    audio.UseMixer(*Assets::Load<MixerAsset>("audio/test.mixer.json"));
    // Remembered before the second layout is applied, to show that the group is reused and not
    // replaced.
    const GroupId sound = audio.GetMixer().Find("Sound");
    Log::Capture log;
    audio.UseMixer(*Assets::Load<MixerAsset>("audio/other.mixer.json"));
    EXPECT_EQ(audio.GetMixer().Find("Sound"), sound) << "the second layout shares the first one's group";
    // The parent name was looked up in the shared mixer, so it leads to the group the first asset
    // created.
    EXPECT_EQ(audio.GetMixer().Parent(audio.GetMixer().Find("Voices")), sound);
    EXPECT_FALSE(audio.GetMixer().Find("Lost").IsValid());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "unknown parent \"Nowhere\""));
    EXPECT_TRUE(log.Contains(Log::Level::Error, "unknown group \"Missing\""));
    // The bad entries are skipped one by one; the valid parameter of the same asset still works.
    EXPECT_TRUE(audio.SetParameter("VoiceVolume", -10));
}

TEST_F(MixerAssets, GroupReferencesResolveByNameThroughTheirMixer) {
    AudioWorld& audio = Install(OutputKind::Headless);
    const MixerAsset* asset = Assets::Load<MixerAsset>("audio/test.mixer.json");
    // With a null mixer and an empty name, Resolve applies nothing and goes straight to Master.
    EXPECT_EQ(audio.Resolve({}), audio.GetMixer().Master()) << "no reference: Master";

    // UseMixer is not called in this test, so UI can only exist because Resolve applied the asset.
    const GroupId ui = audio.Resolve({.mixer = asset, .name = "UI"});
    EXPECT_TRUE(ui.IsValid());
    EXPECT_EQ(audio.GetMixer().Name(ui), "UI") << "resolving applied the mixer first";

    Log::Capture log;
    EXPECT_EQ(audio.Resolve({.mixer = asset, .name = "Music"}), audio.GetMixer().Master());
    // The same unknown name again: it still falls back to Master, but the name is already in the
    // warned set, so the count stays at one.
    EXPECT_EQ(audio.Resolve({.mixer = asset, .name = "Music"}), audio.GetMixer().Master());
    EXPECT_EQ(log.Count(Log::Level::Warning), 1u);
    EXPECT_TRUE(log.Contains(Log::Level::Warning, "no mixer group \"Music\" in audio/test.mixer.json"));
}
