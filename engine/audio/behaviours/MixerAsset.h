#pragma once
// An authored mixer layout: groups under "Master" with their starting volumes, and parameters exposed by
// name (the game drives "SoundVolume" from its settings). Sources name their group with a MixerGroupRef.
//
//   {"type": "Engine::Audio::MixerAsset",
//    "groups": [{"name": "Sound"}, {"name": "UI", "parent": "Sound", "volumeDb": -3}],
//    "exposed": [{"name": "SoundVolume", "group": "Sound"}]}
#include "engine/core/DataAsset.h"

#include <string>
#include <vector>

namespace Engine::Audio {

struct MixerGroupDesc {
    ENGINE_RECORD(MixerGroupDesc)
public:
    std::string name;
    /// A group listed earlier in the same asset, or one already in the mixer.
    std::string parent = "Master";
    float volumeDb = 0;
};

struct ExposedParameterDesc {
    ENGINE_RECORD(ExposedParameterDesc)
public:
    std::string name;
    std::string group;
};

class MixerAsset : public DataAsset {
    ENGINE_DATA_ASSET(MixerAsset, DataAsset)
public:
    std::vector<MixerGroupDesc> groups;
    std::vector<ExposedParameterDesc> exposed;
};

/// A group of an authored mixer, by name: {"mixer": "audio/Game.mixer.json", "name": "UI"}.
/// No mixer and no name means Master.
struct MixerGroupRef {
    ENGINE_RECORD(MixerGroupRef)
public:
    const MixerAsset* mixer = nullptr;
    std::string name;

    bool IsSet() const { return mixer || !name.empty(); }
    friend bool operator==(const MixerGroupRef&, const MixerGroupRef&) = default;
};

}  // namespace Engine::Audio
