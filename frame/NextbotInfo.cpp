/*
 * Registers the picture, sound and health as reflected fields, which the header's getters only
 * read.
 */
#include "frame/NextbotInfo.h"

#include "audio/AudioClipSO.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/TextureAsset.h"

ENGINE_REGISTER(NextbotInfo) {
    t.Field("_image", &NextbotInfo::_image)
        .Field("_sound", &NextbotInfo::_sound)
        .Field("_maxHp", &NextbotInfo::_maxHp);
}
