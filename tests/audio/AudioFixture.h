#pragma once
// A service scene with the audio manager and a map with an AudioPlayer pool, on the loopback output, with
// a few sounds of known lengths:
//   Short     0.5 s tone, limit 1, UI group, volume 0.5     ShortTwin  the same clip in another asset
// (the others go to the Sound group)
//   Long      2 s tone, limit 1                             Loop       0.25 s tone looping, limit 2
#include "GameFixture.h"
#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/audio/behaviours/tests/TestSounds.h"
#include "engine/core/Assets.h"
#include "frame/pools/Pools.h"

#include <string>

namespace GameTest {

class AudioFixture : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        using Engine::Audio::Test::WriteToneWav;
        WriteToneWav(_assets.Path() / "audio/tone.wav", 440, 0.5f);
        WriteToneWav(_assets.Path() / "audio/long.wav", 330, 2.0f);
        WriteToneWav(_assets.Path() / "audio/loop.wav", 550, 0.25f);
        for (const char* clip : {"tone", "long", "loop"})
            _assets.Write(
                std::string("audio/") + clip + ".clip.json",
                std::string(R"({"type": "Engine::Audio::ClipAsset", "file": "audio/)") + clip + R"(.wav"})");
        _assets.Write("audio/game.mixer.json", R"({"type": "Engine::Audio::MixerAsset",
            "groups": [{"name": "Sound"}, {"name": "UI", "parent": "Sound"}],
            "exposed": [{"name": "SoundVolume", "group": "Sound"}]})");
        WriteSound("Short", "tone", 1, false, 0.5f, "UI");
        WriteSound("ShortTwin", "tone", 1, false, 1, "Sound");
        WriteSound("Long", "long", 1, false, 1, "Sound");
        WriteSound("Loop", "loop", 2, true, 1, "Sound");
        _assets.Write("audio/player.template.json", R"({"root": {"name": "AudioPlayer", "behaviours": [
            {"type": "Engine::Audio::AudioSource"}, {"type": "AudioPlayer"}]}})");

        Engine::Audio::AudioConfig config;
        config.output = Engine::Audio::OutputKind::Loopback;
        audio = &Engine::Audio::AudioWorld::Install(*_world, config);
        LoadService();
    }

    void LoadService() {
        LoadScene("Service", R"({"objects": [{"name": "Audio", "behaviours": [
            {"type": "AudioManager", "_audioMixer": "audio/game.mixer.json"}]}]})");
        manager = AudioManager::Instance.Get();
        ASSERT_NE(manager, nullptr);
    }

    /// The map: a pool manager with an AudioPlayer pool, plus `objects` (JSON objects, comma-separated).
    Engine::Scene* LoadMap(const std::string& objects = "", const std::string& name = "Map") {
        map = LoadScene(name, R"({"objects": [{"name": "Pools", "behaviours": [{"type": "PoolManager"}],
            "children": [{"name": "Players", "behaviours": [{"type": "Pool", "_poolType": "AudioPlayer",
                "_template": "audio/player.template.json", "_capacity": 4, "_maxCapacity": 8}]}]})" +
                                  (objects.empty() ? "" : "," + objects) + "]}");
        return map;
    }

    static const AudioClipSO* Sound(const std::string& name) {
        const AudioClipSO* s = Engine::Assets::Load<AudioClipSO>("audio/" + name + ".asset.json");
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    Pool* PlayerPool() const { return map->Find("Pools/Players")->GetBehaviour<Pool>(); }
    static bool IsActive(AudioPlayer* p) { return p->GetGameObject().ActiveInHierarchy(); }
    static bool IsSounding(AudioPlayer* p) { return p->Source() && p->Source()->IsPlaying(); }
    float SoundVolumeDb() const {
        float db = 1;
        EXPECT_TRUE(audio->GetParameter("SoundVolume", db));
        return db;
    }
    /// Right-channel RMS of the next tenth of a second of the mix, after OpenAL's gain ramps settle.
    float Loudness() {
        audio->System().Render(1024);
        return Engine::Audio::Test::ChannelRms(audio->System().Render(4800), 1);
    }

    Engine::Audio::AudioWorld* audio = nullptr;
    AudioManager* manager = nullptr;
    Engine::Scene* map = nullptr;

private:
    void WriteSound(const std::string& name, const std::string& clip, int limit, bool loop, float volume,
                    const std::string& group) {
        _assets.Write("audio/" + name + ".asset.json",
                      R"({"type": "AudioClipSO", "_clip": "audio/)" + clip +
                          R"(.clip.json", "_playersLimit": )" + std::to_string(limit) + R"(, "_loop": )" +
                          (loop ? "true" : "false") + R"(, "_volume": )" + std::to_string(volume) +
                          R"(, "_group": {"mixer": "audio/game.mixer.json", "name": ")" + group + R"("}})");
    }
};

}  // namespace GameTest
