/*
 * Holds the volume groups as a flat list in which each entry stores its parent's index, with
 * Master at index 0. Volumes are kept in decibels, and Gain multiplies the linear gains from a
 * group up to Master. New groups and real volume changes raise _version, so a reader can detect
 * them by comparing numbers. Exposed parameters are names for a group's volume and are set through
 * SetVolumeDb.
 */
#include "engine/audio/Mixer.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine::Audio {

namespace {
constexpr uint32_t NoParent = UINT32_MAX;
}

// Every 20 dB is a factor of ten: -20 gives 0.1. At SilenceDb or below the result is exactly 0,
// which mutes everything under that group as well.
float DbToGain(float db) {
    if (std::isnan(db) || db <= SilenceDb) return 0;
    return std::pow(10.0f, db / 20.0f);
}

// The lower bound also keeps zero and negative gains away from log10. A gain of 0.5 gives about -6
// dB.
float GainToDb(float gain) {
    if (std::isnan(gain) || gain <= 1e-4f) return SilenceDb;
    return 20.0f * std::log10(gain);
}

// Master must exist first: AddGroup needs a known parent, and Gain falls back to index 0.
Mixer::Mixer() {
    _groups.push_back({"Master", NoParent, 0.0f});
}

GroupId Mixer::AddGroup(std::string_view name, GroupId parent) {
    if (name.empty()) {
        Log::Error("Audio mixer: a group needs a name");
        return {};
    }
    if (Find(name).IsValid()) {
        Log::Error("Audio mixer: group '{}' already exists", name);
        return {};
    }
    // Requiring an existing parent rules out cycles and a second root.
    if (!Contains(parent)) {
        Log::Error("Audio mixer: unknown parent for group '{}'", name);
        return {};
    }
    _groups.push_back({std::string(name), parent.index, 0.0f});
    ++_version;
    return GroupId{static_cast<uint32_t>(_groups.size() - 1)};
}

GroupId Mixer::Find(std::string_view name) const {
    for (size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].name == name) return GroupId{static_cast<uint32_t>(i)};
    return {};
}

GroupId Mixer::Parent(GroupId group) const {
    if (!Contains(group) || _groups[group.index].parent == NoParent) return {};
    return GroupId{_groups[group.index].parent};
}

std::string_view Mixer::Name(GroupId group) const {
    return Contains(group) ? std::string_view(_groups[group.index].name) : std::string_view();
}

bool Mixer::SetVolumeDb(GroupId group, float db) {
    if (!Contains(group)) return false;
    // Clamp would pass NaN through, and since NaN differs from itself, each later call would count
    // as a change.
    if (std::isnan(db)) db = SilenceDb;
    const float clamped = std::clamp(db, SilenceDb, MaxGroupDb);
    // Compares the clamped value, so asking twice for more than MaxGroupDb raises the version at
    // most once.
    if (_groups[group.index].volumeDb != clamped) {
        _groups[group.index].volumeDb = clamped;
        ++_version;
    }
    return true;
}

float Mixer::VolumeDb(GroupId group) const {
    return Contains(group) ? _groups[group.index].volumeDb : SilenceDb;
}

bool Mixer::Expose(std::string_view parameter, GroupId group) {
    // Parameter names must be unique, but several may point to the same group.
    if (parameter.empty() || FindParameter(parameter)) {
        Log::Error("Audio mixer: parameter '{}' is empty or already exposed", parameter);
        return false;
    }
    if (!Contains(group)) {
        Log::Error("Audio mixer: parameter '{}' names an unknown group", parameter);
        return false;
    }
    _parameters.push_back({std::string(parameter), group.index});
    return true;
}

bool Mixer::SetParameter(std::string_view parameter, float db) {
    const Parameter* p = FindParameter(parameter);
    return p && SetVolumeDb(GroupId{p->group}, db);
}

bool Mixer::GetParameter(std::string_view parameter, float& db) const {
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    db = _groups[p->group].volumeDb;
    return true;
}

// An unknown group is treated as Master. A group at -6 dB under a parent at -6 dB, with Master at
// 0, gives about 0.5 x 0.5 = 0.25.
float Mixer::Gain(GroupId group) const {
    uint32_t i = Contains(group) ? group.index : 0;
    float gain = 1;
    // Parents always precede their children, so this walk ends at Master.
    while (i != NoParent) {
        gain *= DbToGain(_groups[i].volumeDb);
        i = _groups[i].parent;
    }
    return gain;
}

const Mixer::Parameter* Mixer::FindParameter(std::string_view name) const {
    for (const Parameter& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace Engine::Audio
