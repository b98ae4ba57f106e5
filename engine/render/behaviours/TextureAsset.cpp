/*
 * Decodes the image file on first request and keeps the result until new pixels or another file
 * name are set. Either change raises the version, which tells uploaders that their copy is out of
 * date.
 */
#include "engine/render/behaviours/TextureAsset.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::Render::TextureAsset) {
    using T = Engine::Render::TextureAsset;
    t.Field("file", &T::_file)
        .Field("repeat", &T::_repeat)
        .Field("linearFilter", &T::_linearFilter)
        .Field("mipmaps", &T::_mipmaps);
}

namespace Engine::Render {

const Image& TextureAsset::GetImage() const {
    if (_decoded) return _image;
    // Set before the attempt, so a failure is remembered too: later calls return the empty image
    // without logging or reading the disk again.
    _decoded = true;
    const std::string& name = AssetPath().empty() ? _file : AssetPath();
    if (_file.empty()) {
        Log::Error("Texture asset \"{}\" names no image file", name);
        return _image;
    }
    const auto path = Assets::Resolve(_file);
    if (!path) {
        Log::Error("Texture asset \"{}\": \"{}\" is not a path inside the assets folder", name, _file);
        return _image;
    }
    _image = LoadImageFile(*path);  // logs its own error for a missing or broken file
    return _image;
}

void TextureAsset::SetImage(Image image) {
    _image = std::move(image);
    _decoded = true;
    ++_version;
}

void TextureAsset::SetFile(std::string file) {
    _file = std::move(file);
    _image = {};
    _decoded = false;
    ++_version;
}

}  // namespace Engine::Render
