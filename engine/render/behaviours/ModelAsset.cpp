/*
 * Loads a glTF model from the assets folder on first request and keeps the outcome, so later calls
 * give the same pointer, or null, without reading the file again.
 */
#include "engine/render/behaviours/ModelAsset.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Render::ModelAsset) {
    t.Field("file", &Engine::Render::ModelAsset::_file);
}

namespace Engine::Render {

const Model* ModelAsset::GetModel() const {
    if (_loaded) return _model ? &*_model : nullptr;
    // Set before the checks below, so a failed load is not retried and its error is logged once.
    _loaded = true;
    if (_file.empty()) {
        Log::Error("Model asset \"{}\" names no model file", AssetPath());
        return nullptr;
    }
    const auto path = Assets::Resolve(_file);
    if (!path) {
        Log::Error("Model asset \"{}\": \"{}\" is not a path inside the assets folder", AssetPath(), _file);
        return nullptr;
    }
    _model = LoadGltf(*path);  // logs its own error naming the file
    return _model ? &*_model : nullptr;
}

}  // namespace Engine::Render
