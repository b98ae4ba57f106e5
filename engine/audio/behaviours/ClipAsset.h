#pragma once
// A sound file of the assets folder as a data asset: {"type": "Engine::Audio::ClipAsset", "file":
// "audio/x.wav"}. Loaded once per path like every data asset; the file is decoded on first use and shared
// from then on.
#include "engine/audio/Clip.h"
#include "engine/core/DataAsset.h"

#include <string>

namespace Engine::Audio {

class ClipAsset : public DataAsset {
    ENGINE_DATA_ASSET(ClipAsset, DataAsset)
public:
    /// The decoded sound. A missing, broken or badly named file logs one error and gives an empty clip
    /// (length 0), once.
    const Clip& GetClip() const;
    /// Seconds at normal pitch.
    float Length() const { return GetClip().Length(); }
    /// Path of the sound file, relative to the assets folder.
    const std::string& File() const { return _file; }
    bool IsDecoded() const { return _decoded; }

private:
    std::string _file;
    mutable Clip _clip;
    mutable bool _decoded = false;
};

}  // namespace Engine::Audio
