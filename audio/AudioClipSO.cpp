/*
 * Registers a sound asset's fields by name with reflection, each bound to the member behind its
 * getter, and answers length by asking the clip.
 */
#include "audio/AudioClipSO.h"

#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(AudioClipSO) {
    t.Count("_playersLimit", &AudioClipSO::_playersLimit)
        .Field("_clip", &AudioClipSO::_clip)
        .Field("_loop", &AudioClipSO::_loop)
        .Field("_group", &AudioClipSO::_group)
        .Field("_volume", &AudioClipSO::_volume);
}

float AudioClipSO::Length() const {
    return _clip ? _clip->Length() : 0.0f;
}
