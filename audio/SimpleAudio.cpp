#include "audio/SimpleAudio.h"

#include "audio/AudioClipSO.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(SimpleAudio) {
    t.Field("_clipInfo", &SimpleAudio::_clipInfo).Field("_ignoreDisable", &SimpleAudio::_ignoreDisable);
}

void SimpleAudio::OnEnable() {
    AudioManager* manager = AudioManager::Instance.Get();
    AudioPlayer* player = manager ? manager->PlaySound(_clipInfo) : nullptr;
    _player = player;
    _playId = player ? player->PlayId() : 0;
}

void SimpleAudio::OnDisable() {
    if (_ignoreDisable) return;
    AudioPlayer* player = _player.Get();
    // A player that finished went back to its pool and may be playing someone else's sound by now.
    if (player && player->GetGameObject().ActiveInHierarchy() && player->PlayId() == _playId) player->Stop();
}
