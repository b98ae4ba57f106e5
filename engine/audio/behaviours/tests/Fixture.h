#pragma once
// A world on the fixed clock with its own assets folder holding a few tones, a clip asset for each and a
// small mixer.
#include "TestSounds.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/core/Assets.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Engine::Audio::Test {

class AudioWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Assets::ClearCache();
        Assets::SetRoot(dir.Path());
        WriteToneWav(dir.Path() / "audio/tone.wav", 440, 0.5f);
        WriteToneWav(dir.Path() / "audio/long.wav", 330, 2.0f);
        dir.Write("audio/tone.clip.json",
                  R"({"type": "Engine::Audio::ClipAsset", "file": "audio/tone.wav"})");
        dir.Write("audio/long.clip.json",
                  R"({"type": "Engine::Audio::ClipAsset", "file": "audio/long.wav"})");
        dir.Write("audio/test.mixer.json", R"({"type": "Engine::Audio::MixerAsset",
            "groups": [{"name": "Sound"}, {"name": "UI", "parent": "Sound", "volumeDb": -6}],
            "exposed": [{"name": "SoundVolume", "group": "Sound"}]})");
        world = std::make_unique<World>(WorldOptions{.fixedClock = true});
    }
    void TearDown() override {
        world.reset();
        Assets::ClearCache();
    }

    AudioWorld& Install(OutputKind kind) {
        AudioConfig config;
        config.output = kind;
        return AudioWorld::Install(*world, config);
    }
    Scene* Load(const std::string& json) {
        Scene* scene = world->LoadSceneFromText("Test", json, "Test.scene.json");
        EXPECT_NE(scene, nullptr);
        if (scene) world->SetActiveScene(scene);
        return scene;
    }

    TempDir dir{"audio-behaviours"};
    std::unique_ptr<World> world;
};

}  // namespace Engine::Audio::Test
