/*
 * Registers the asset's one field and decodes its sound file lazily, keeping the result in mutable
 * members so that const assets can share it.
 */
#include "engine/audio/behaviours/ClipAsset.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Audio::ClipAsset) {
    t.Field("file", &Engine::Audio::ClipAsset::_file);
}

namespace Engine::Audio {

const Clip& ClipAsset::GetClip() const {
    if (_decoded) return _clip;
    // Set before the attempt, so a failure counts as decoded too: later calls return the empty
    // clip without logging again.
    _decoded = true;
    if (_file.empty()) {
        Log::Error("Audio clip asset \"{}\" names no sound file", AssetPath());
        return _clip;
    }
    const auto path = Assets::Resolve(_file);
    if (!path) {
        Log::Error("Audio clip asset \"{}\": \"{}\" is not a path inside the assets folder", AssetPath(),
                   _file);
        return _clip;
    }
    _clip = Clip::Load(*path);  // logs its own error for a missing or broken file
    return _clip;
}

}  // namespace Engine::Audio
