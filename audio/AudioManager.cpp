/*
 * Starts a sound only while its clip's running count is below the asset's limit, taking a player
 * from the pool and counting the play. The player carries a callback that reaches OnPlayerStopped
 * when it stops, which lowers the count again. Volume takes a separate path, from a 0 to 1 value
 * to decibels on the mixer handed over in OnCreate.
 */
#include "audio/AudioManager.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioPlayer.h"
#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/audio/behaviours/MixerAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/pools/Pools.h"

#include <algorithm>

ENGINE_REGISTER(AudioManager) {
    t.Field("_audioMixer", &AudioManager::_audioMixer);
    t.Method("SetSoundVolume", &AudioManager::SetSoundVolume).Method("PlaySound", &AudioManager::PlaySound);
}

void AudioManager::OnCreate() {
    Instance = this;
    Engine::Audio::AudioWorld* audio = Engine::Audio::AudioWorld::Get();
    if (!_audioMixer)
        Engine::Log::Error("AudioManager \"{}\" has no audio mixer", GetGameObject().Path());
    else if (audio)
        audio->UseMixer(*_audioMixer);
}

AudioPlayer* AudioManager::PlaySound(const AudioClipSO* clipInfo) {
    if (!clipInfo) {
        Engine::Log::Error("AudioManager: PlaySound was given no sound");
        return nullptr;
    }
    if (IsLimitsReached(clipInfo)) return nullptr;
    IPoolObject* pooled = PoolManager::SpawnObject(PoolType::AudioPlayer);  // logs when there is no pool
    if (!pooled) return nullptr;
    auto* player = dynamic_cast<AudioPlayer*>(pooled);
    if (!player) {
        Engine::Log::Error("AudioManager: the AudioPlayer pool hands out objects without an AudioPlayer");
        pooled->Destroy();
        return nullptr;
    }
    // The callback may outlive this manager, so it holds a checked reference instead of a raw
    // this.
    Engine::Ref<AudioManager> self(this);
    player->Play(clipInfo, [self](AudioPlayer* stopped) {
        if (AudioManager* manager = self.Get()) manager->OnPlayerStopped(stopped);
    });
    AddPlayer(clipInfo);
    return player;
}

bool AudioManager::IsLimitsReached(const AudioClipSO* clipInfo) const {
    if (!clipInfo) return false;
    auto it = _playersCount.find(clipInfo->Clip());
    // The limit is the asset's but the count is the clip's: with two plays running, an asset
    // limited to 1 is refused while another on the same clip limited to 3 still plays.
    return it != _playersCount.end() && it->second >= clipInfo->PlayersLimit();
}

void AudioManager::AddPlayer(const AudioClipSO* clipInfo) {
    if (!clipInfo) return;
    ++_playersCount[clipInfo->Clip()];
}

void AudioManager::RemovePlayer(const AudioClipSO* clipInfo) {
    if (!clipInfo) return;
    auto it = _playersCount.find(clipInfo->Clip());
    // An emptied entry stays at 0, and the test keeps it from going below.
    if (it != _playersCount.end() && it->second > 0) --it->second;
}

void AudioManager::OnPlayerStopped(AudioPlayer* player) {
    // The player still names the finished sound here, since ClipInfo changes only in its next
    // Play.
    if (player) RemovePlayer(player->ClipInfo());
}

int AudioManager::PlayersCount(const AudioClipSO* clipInfo) const {
    if (!clipInfo) return 0;
    auto it = _playersCount.find(clipInfo->Clip());
    return it == _playersCount.end() ? 0 : it->second;
}

void AudioManager::SetSoundVolume(float volume) {
    ApplySoundVolume(volume);
}

void AudioManager::ApplySoundVolume(float volume) {
    // Linear in decibels: 1 gives 0 dB, 0.75 gives -20 and 0 gives -80; values outside 0 to 1 are
    // clamped first.
    const float db = std::clamp(volume, 0.0f, 1.0f) * 80.0f - 80.0f;
    Engine::Audio::AudioWorld* audio = Engine::Audio::AudioWorld::Get();
    if (!audio || !audio->SetParameter(SoundVolumeParameter, db))
        Engine::Log::Error("AudioManager: the audio mixer exposes no \"{}\"", SoundVolumeParameter);
}
