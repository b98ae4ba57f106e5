// The game's own sound assets: every sound decodes, is short and small, goes to a group of the game's
// mixer, and is heard when played through the authored pooled player.
#include "AudioFixture.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/Log.h"

#include <filesystem>

using namespace GameTest;

namespace {

// Plays the sounds from the game's source assets through a real manager and pool, and measures the
// rendered mix. The base setup first builds its scene from temporary test assets; this one then
// switches the asset root, replaces the manager and loads a map whose pool uses the authored
// player template. The test walks the audio folder, so a newly added sound is checked without
// being listed here. Stopping one sound before the next keeps the measurements apart.
class AuthoredAudio : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        // The base setup has already loaded assets from the temporary folder. Clearing the cache
        // keeps a path that exists under both roots from resolving to the test copy.
        Engine::Assets::ClearCache();
        Engine::Assets::SetRoot(GAME_SOURCE_ASSETS);
        // The old manager must be gone before the new scene loads, because both are reached
        // through the single Instance. The frame lets the destruction finish, and the inherited
        // pointer is then refreshed below.
        _world->Destroy(&manager->GetGameObject());
        _world->Frame();
        LoadScene("Service", R"({"objects": [{"name": "Audio", "behaviours": [
            {"type": "AudioManager", "_audioMixer": "audio/Game.mixer.json"}]}]})");
        manager = AudioManager::Instance.Get();
        LoadScene("Map", R"({"objects": [{"name": "Pools", "behaviours": [{"type": "PoolManager"}],
            "children": [{"name": "Players", "behaviours": [{"type": "Pool", "_poolType": "AudioPlayer",
                "_template": "audio/AudioPlayer.template.json", "_capacity": 2}]}]}]})");
    }
};

}  // namespace

TEST_F(AuthoredAudio, EverySoundDecodesIsSmallUsesTheMixerAndIsHeard) {
    ASSERT_NE(manager, nullptr);
    float db = 1;
    EXPECT_TRUE(audio->GetParameter("SoundVolume", db)) << "the game's mixer exposes the volume";
    int sounds = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(GAME_SOURCE_ASSETS) / "audio")) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(".asset.json")) continue;
        ++sounds;
        SCOPED_TRACE(file);
        // The capture covers one sound from loading to stopping, so a warning or error is reported
        // under that sound's file name.
        Engine::Log::Capture log;
        const AudioClipSO* sound = Engine::Assets::Load<AudioClipSO>("audio/" + file);
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->Clip(), nullptr);
        EXPECT_GT(sound->Length(), 0.02f);
        EXPECT_LT(sound->Length(), 1.0f);
        EXPECT_LT(
            std::filesystem::file_size(std::filesystem::path(GAME_SOURCE_ASSETS) / sound->Clip()->File()),
            16u * 1024u)
            << "sound files stay a few KB";
        EXPECT_GE(sound->PlayersLimit(), 1);
        EXPECT_TRUE(sound->AudioGroup().IsSet());
        const Engine::Audio::GroupId group = audio->Resolve(sound->AudioGroup());
        // Having a group set is not enough: the reference must also resolve to a group other than
        // the master.
        EXPECT_NE(group, audio->GetMixer().Master());

        AudioPlayer* player = manager->PlaySound(sound);
        ASSERT_NE(player, nullptr);
        _world->Frame();
        // The first 256 samples are rendered and thrown away, so the measurement skips the very
        // start of the sound. The next 960 samples are 0.02 s at 48 kHz.
        audio->System().Render(256);
        const std::vector<float> mix = audio->System().Render(960);
        EXPECT_GT(Engine::Audio::Test::ChannelRms(mix, 0), 0.005f) << "audible";
        player->Stop();
        EXPECT_EQ(log.Count(Engine::Log::Level::Error) + log.Count(Engine::Log::Level::Warning), 0u);
    }
    // Keeps the test from passing on an empty or nearly empty folder, where the loop would check
    // little or nothing.
    EXPECT_GE(sounds, 5);
}
