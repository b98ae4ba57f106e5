#pragma once
// An image file of the assets folder as a data asset, loaded once per path like every data asset:
//
//   {"type": "Engine::Render::TextureAsset", "file": "textures/floor.png", "repeat": true}
//
// The file is decoded on first use. Code may also make one and hand it pixels (SetImage); the render world
// uploads it to the GPU once per version.
#include <cstdint>
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace Engine::Render {

class TextureAsset : public DataAsset {
    ENGINE_DATA_ASSET(TextureAsset, DataAsset)
public:
    /// The pixels. A missing or broken file logs one error and gives an empty image, once.
    const Image& GetImage() const;
    /// Replaces the pixels with an image made in code (the file is no longer read).
    void SetImage(Image image);
    /// Changes whenever the pixels change; uploaders compare it.
    uint64_t Version() const { return _version; }

    const std::string& File() const { return _file; }
    void SetFile(std::string file);
    TextureSettings Settings() const { return {_linearFilter, _mipmaps, _repeat}; }

private:
    std::string _file;
    bool _repeat = true;
    bool _linearFilter = true;
    bool _mipmaps = true;

    mutable Image _image;
    mutable bool _decoded = false;
    uint64_t _version = 1;
};

}  // namespace Engine::Render
