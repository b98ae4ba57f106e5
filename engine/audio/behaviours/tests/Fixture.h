/*
 * Fills the assets folder in SetUp and leaves the choice of output to each test: Install puts the
 * audio into the world with that output, and Load then builds a scene whose JSON can name the
 * files written here.
 */
#pragma once
// The test kit's bare world, its assets folder holding a few tones, a clip asset for each and a
// small mixer.
#include "TestSounds.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/Assets.h"
#include "engine/testing/WorldFixture.h"

#include <string>

namespace Engine::Audio::Test {

class AudioWorldTest : public Engine::Testing::WorldFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since _assets and _world belong to it.
        WorldFixture::SetUp();
        WriteToneWav(_assets / "audio/tone.wav", 440, 0.5f);
        WriteToneWav(_assets / "audio/long.wav", 330, 2.0f);
        _assets.Write("audio/tone.clip.json",
                      R"({"type": "Engine::Audio::ClipAsset", "file": "audio/tone.wav"})");
        _assets.Write("audio/long.clip.json",
                      R"({"type": "Engine::Audio::ClipAsset", "file": "audio/long.wav"})");
        // SoundVolume is the name tests use to drive the group Sound, and UI hangs below that same
        // group.
        _assets.Write("audio/test.mixer.json", R"({"type": "Engine::Audio::MixerAsset",
            "groups": [{"name": "Sound"}, {"name": "UI", "parent": "Sound", "volumeDb": -6}],
            "exposed": [{"name": "SoundVolume", "group": "Sound"}]})");
    }

    AudioWorld& Install(OutputKind kind) {
        AudioConfig config;
        config.output = kind;
        return AudioWorld::Install(*_world, config);
    }
    Scene* Load(const std::string& json) { return LoadScene("Test", json); }
};

}  // namespace Engine::Audio::Test
