#pragma once
// A glTF model of the assets folder as a data asset, loaded once per path:
//
//   {"type": "Engine::Render::ModelAsset", "file": "models/crate.glb"}
//
// The file is read on first use; mesh renderers draw the whole model or one of its nodes.
#include <optional>
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/render/Model.h"

namespace Engine::Render {

class ModelAsset : public DataAsset {
    ENGINE_DATA_ASSET(ModelAsset, DataAsset)
public:
    /// The imported model; null (and one error line, once) when the file is missing or broken.
    const Model* GetModel() const;
    const std::string& File() const { return _file; }

private:
    std::string _file;
    mutable std::optional<Model> _model;
    mutable bool _loaded = false;
};

}  // namespace Engine::Render
