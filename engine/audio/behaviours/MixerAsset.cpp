/*
 * Binds the JSON field names of mixer layouts and group references to their struct members, which
 * AudioWorld later reads to build groups and find them by name.
 */
#include "engine/audio/behaviours/MixerAsset.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Audio::MixerGroupDesc) {
    t.Field("name", &Engine::Audio::MixerGroupDesc::name)
        .Field("parent", &Engine::Audio::MixerGroupDesc::parent)
        .Field("volumeDb", &Engine::Audio::MixerGroupDesc::volumeDb);
}
ENGINE_REGISTER(Engine::Audio::ExposedParameterDesc) {
    t.Field("name", &Engine::Audio::ExposedParameterDesc::name)
        .Field("group", &Engine::Audio::ExposedParameterDesc::group);
}
// The two lists hold the records registered above and keep their order, which matters for parents.
ENGINE_REGISTER(Engine::Audio::MixerAsset) {
    t.Field("groups", &Engine::Audio::MixerAsset::groups)
        .Field("exposed", &Engine::Audio::MixerAsset::exposed);
}
ENGINE_REGISTER(Engine::Audio::MixerGroupRef) {
    t.Field("mixer", &Engine::Audio::MixerGroupRef::mixer).Field("name", &Engine::Audio::MixerGroupRef::name);
}
