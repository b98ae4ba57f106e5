// The small sound behaviours: SimpleAudio while enabled, ButtonAudio on clicks, AudioPlayer3D on its own
// object.
#include "AudioFixture.h"
#include "audio/AudioPlayer3D.h"
#include "audio/SimpleAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "frame/ExpManager.h"
#include "frame/PlayerData.h"

using namespace GameTest;

namespace {

using SimpleAudioTest = AudioFixture;
using ButtonAudioTest = AudioFixture;
using AudioPlayer3DTest = AudioFixture;
using LevelUpSoundTest = AudioFixture;

// Builds the JSON of an object that starts inactive. The sound is tied to enabling, so the test
// decides when it begins, after the manager and the pool are in place.
std::string SimpleAudioObject(const char* sound, bool ignoreDisable) {
    return std::string(R"({"name": "Siren", "active": false, "behaviours": [{"type": "SimpleAudio",
        "_clipInfo": "audio/)") +
           sound + R"(.asset.json", "_ignoreDisable": )" + (ignoreDisable ? "true" : "false") + "}]}";
}

}  // namespace

// Runs the same steps with the flag off and on, in maps of different names. Disabling must release
// the loop's count in the first case and leave it at 1 in the second.
TEST_F(SimpleAudioTest, PlaysWhileEnabledAndStopsOnDisableUnlessToldToIgnoreIt) {
    for (bool ignoreDisable : {false, true}) {
        LoadMap(SimpleAudioObject("Loop", ignoreDisable), ignoreDisable ? "MapB" : "MapA");
        Engine::GameObject* siren = map->Find("Siren");
        siren->SetActive(true);
        AudioPlayer* player = siren->GetBehaviour<SimpleAudio>()->Player();
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(IsSounding(player));
        // Half a second is two lengths of the 0.25 s loop, so the player is still sounding because
        // it repeats and not because its first pass is unfinished.
        _world->RunFrames(30);
        siren->SetActive(false);
        EXPECT_EQ(IsSounding(player), ignoreDisable) << "ignoreDisable " << ignoreDisable;
        EXPECT_EQ(manager->PlayersCount(Sound("Loop")), ignoreDisable ? 1 : 0);
        // Nothing else ends a loop that ignores the disable, so the test stops it by hand.
        if (ignoreDisable) player->Stop();
    }
}

// A pooled player outlives the sound it was borrowed for, so the pointer alone does not prove
// ownership. Here the same object already plays Long for another caller when the siren is
// disabled, and a Stop sent through the old pointer would silence it and drop its count.
TEST_F(SimpleAudioTest, DisablingAfterItsSoundEndedLeavesTheReusedPlayerAlone) {
    LoadMap(SimpleAudioObject("Short", false));
    Engine::GameObject* siren = map->Find("Siren");
    siren->SetActive(true);
    AudioPlayer* player = siren->GetBehaviour<SimpleAudio>()->Player();
    ASSERT_NE(player, nullptr);
    _world->RunFrames(31);  // the short sound ended; its player is back in the pool
    AudioPlayer* other = manager->PlaySound(Sound("Long"));
    // The case means something only if the pool really reuses the player, so this is required
    // before going on.
    ASSERT_EQ(other, player);
    siren->SetActive(false);
    EXPECT_TRUE(IsSounding(other)) << "the long sound is not the siren's to stop";
    EXPECT_EQ(manager->PlayersCount(Sound("Long")), 1);
}

// Short's one place is taken before the siren is enabled, so its request gets null. Disabling must
// cope with having no player and must leave the other caller's count at 1.
TEST_F(SimpleAudioTest, AtTheLimitItKeepsNoPlayer) {
    LoadMap(SimpleAudioObject("Short", false));
    ASSERT_NE(manager->PlaySound(Sound("Short")), nullptr);
    Engine::GameObject* siren = map->Find("Siren");
    siren->SetActive(true);
    EXPECT_EQ(siren->GetBehaviour<SimpleAudio>()->Player(), nullptr);
    siren->SetActive(false);  // nothing to stop
    EXPECT_EQ(manager->PlayersCount(Sound("Short")), 1);
}

// A click counts as handled even when its sound is refused by the limit: the second Click still
// returns true while the count stays at 1. After 31 frames, 0.517 s, the 0.5 s clip is over and
// its player is stored again.
TEST_F(ButtonAudioTest, EachClickPlaysTheClickSoundWithinItsLimit) {
    LoadMap(R"({"name": "Play", "behaviours": [{"type": "Engine::UI::Button"},
        {"type": "ButtonAudio", "_clickClip": "audio/Short.asset.json"}]})");
    auto* button = map->Find("Play")->GetBehaviour<Engine::UI::Button>();
    _world->Frame();  // the button audio starts listening
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(manager->PlayersCount(Sound("Short")), 1);
    EXPECT_EQ(PlayerPool()->StoredCount(), 0u) << "a pooled player is out playing it";
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(manager->PlayersCount(Sound("Short")), 1) << "the second click's sound is dropped";
    _world->RunFrames(31);
    EXPECT_EQ(manager->PlayersCount(Sound("Short")), 0);
    EXPECT_EQ(PlayerPool()->StoredCount(), 1u);
}

// Covers two missing partners. A ButtonAudio without a Button reports it when the scene starts, so
// the log capture has to begin before the map is loaded. Without a manager the button still
// accepts the click, and no player is requested from the pool.
TEST_F(ButtonAudioTest, WithoutAManagerClicksAreSilentAndWithoutAButtonItSaysSo) {
    Engine::Log::Capture log;
    LoadMap(R"({"name": "Play", "behaviours": [{"type": "Engine::UI::Button"},
        {"type": "ButtonAudio", "_clickClip": "audio/Short.asset.json"}]},
        {"name": "Label", "behaviours": [{"type": "ButtonAudio", "_clickClip": "audio/Short.asset.json"}]})");
    _world->Frame();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "ButtonAudio \"Label\" has no Button"));
    Engine::Destroy(&manager->GetGameObject());
    // The frame completes the destruction, after which Instance reads as null. The check below
    // must pass first, or the click would go to a live manager.
    _world->Frame();
    ASSERT_EQ(AudioManager::Instance.Get(), nullptr);
    EXPECT_TRUE(map->Find("Play")->GetBehaviour<Engine::UI::Button>()->Click());
    EXPECT_EQ(PlayerPool()->StoredCount(), 0u);
    EXPECT_FALSE(log.Contains(Engine::Log::Level::Error, "No pool"));
}

// A 3D player drives the AudioSource on its own object, bypassing the manager. Three copies of
// Loop can therefore sound at once despite its limit of 2, with the manager's count and the pool's
// store both staying at 0.
TEST_F(AudioPlayer3DTest, PlaysPositionalWithoutLimitOrPoolUntilStopped) {
    LoadMap(
        R"({"name": "MonsterA", "position": [5, 0, 0], "behaviours": [{"type": "Engine::Audio::AudioSource"},
        {"type": "AudioPlayer3D", "_clipInfo": "audio/Loop.asset.json"}]},
        {"name": "MonsterB", "behaviours": [{"type": "Engine::Audio::AudioSource"},
        {"type": "AudioPlayer3D", "_clipInfo": "audio/Loop.asset.json"}]},
        {"name": "MonsterC", "behaviours": [{"type": "Engine::Audio::AudioSource"},
        {"type": "AudioPlayer3D", "_clipInfo": "audio/Loop.asset.json"}]})");
    std::vector<AudioPlayer3D*> players;
    for (const char* name : {"MonsterA", "MonsterB", "MonsterC"})
        players.push_back(map->Find(name)->GetBehaviour<AudioPlayer3D>());
    for (AudioPlayer3D* p : players)
        p->Play();
    for (AudioPlayer3D* p : players)
        EXPECT_TRUE(p->IsPlaying()) << "three copies of a clip limited to two: 3D players have no limit";
    EXPECT_EQ(manager->PlayersCount(Sound("Loop")), 0);
    EXPECT_EQ(PlayerPool()->StoredCount(), 0u);
    const auto desc = audio->System().Describe(players[0]->Source()->Id());
    EXPECT_FLOAT_EQ(desc->spatialBlend, 1.0f);
    EXPECT_TRUE(desc->loop);
    // The sound must be placed where its object stands; MonsterA's offset from the origin makes a
    // position left at zero show up.
    EXPECT_EQ(desc->position, Engine::Vector3(5, 0, 0));

    _world->RunFrames(120);
    EXPECT_TRUE(players[0]->IsPlaying()) << "a looping 3D sound plays until stopped";
    players[0]->Stop();
    EXPECT_FALSE(players[0]->IsPlaying());

    // Playing with an argument replaces the asset the player holds, which was Loop from the scene
    // data. The loop flag has to follow the new asset, or Long would repeat.
    players[1]->Play(Sound("Long"));
    EXPECT_EQ(players[1]->ClipInfo(), Sound("Long"));
    EXPECT_FALSE(audio->System().Describe(players[1]->Source()->Id())->loop);
    // One second is half of Long, so it is still playing when Play is called again. The time near
    // 0 then proves a restart; a call that merely let the sound continue would read about 1 s.
    _world->RunFrames(60);
    players[1]->Play();  // plays the asset it kept
    EXPECT_EQ(audio->System().Describe(players[1]->Source()->Id())->clip, Sound("Long")->Clip()->GetClip());
    EXPECT_NEAR(players[1]->Source()->Time(), 0.0f, 1e-4f);
}

// Each object lacks one of the two things Play needs. The capture begins after the map is loaded,
// so the messages come from the Play calls, which must report the problem and return.
TEST_F(AudioPlayer3DTest, MissingSoundOrSourceIsReported) {
    LoadMap(
        R"({"name": "Mute", "behaviours": [{"type": "Engine::Audio::AudioSource"}, {"type": "AudioPlayer3D"}]},
        {"name": "NoSource", "behaviours": [{"type": "AudioPlayer3D", "_clipInfo": "audio/Loop.asset.json"}]})");
    Engine::Log::Capture log;
    auto* mute = map->Find("Mute")->GetBehaviour<AudioPlayer3D>();
    mute->Play();
    EXPECT_FALSE(mute->IsPlaying());
    map->Find("NoSource")->GetBehaviour<AudioPlayer3D>()->Play();
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "AudioPlayer3D \"Mute\" has no sound to play"));
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "AudioPlayer3D \"NoSource\" has no AudioSource"));
}

// A kill is worth 100 points here, and the first level is reached at 1000. Starting from 850, the
// first kill gives 950 and stays silent, while the second gives 1050 and raises the level to 1,
// which starts the sound.
TEST_F(LevelUpSoundTest, AKillThatRaisesTheLevelPlaysTheLevelUpSoundAndOthersDoNot) {
    LoadMap(
        R"({"name": "Exp", "behaviours": [{"type": "ExpManager", "levelUpAudioClip": "audio/Long.asset.json"}]})");
    auto* exp = map->Find("Exp")->GetBehaviour<ExpManager>();
    // The frame must come before the kills, since a level change raised earlier would find no
    // listener.
    _world->Frame();  // starts: listens for level changes
    Engine::Settings::SetInt("Experience", 850);
    exp->HandleNextbotKilledEvent({});
    EXPECT_EQ(manager->PlayersCount(Sound("Long")), 0) << "950 of 1000: no level yet";
    // Checks the mix as well as the count, so a sound started outside the manager would also be
    // noticed.
    EXPECT_EQ(Loudness(), 0.0f);
    exp->HandleNextbotKilledEvent({});
    ASSERT_EQ(PlayerData::ExpLevel(), 1);
    EXPECT_EQ(manager->PlayersCount(Sound("Long")), 1);
    _world->Frame();
    EXPECT_GT(Loudness(), 0.05f) << "heard in the mix";
}
