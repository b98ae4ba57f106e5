#pragma once
// A tree of mixer groups (e.g. Master > Sound, Music) with volumes in decibels, some of them exposed by name
// so settings screens can drive them ("SoundVolume").
#include "engine/audio/Types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Audio {

/// At or below this level a group is silent.
inline constexpr float SilenceDb = -80.0f;
/// Highest boost a group accepts.
inline constexpr float MaxGroupDb = 20.0f;

/// Linear gain of a level in decibels; 0 at or below SilenceDb.
float DbToGain(float db);
/// Level in decibels of a linear gain; SilenceDb for gains of 1e-4 (-80 dB) or less.
float GainToDb(float gain);

class Mixer {
public:
    /// Starts with the root group "Master" at 0 dB.
    Mixer();

    GroupId Master() const { return GroupId{0}; }

    /// A new group under `parent`. Names are unique within the mixer; a duplicate name or an unknown parent
    /// logs an error and gives an invalid id.
    GroupId AddGroup(std::string_view name, GroupId parent);
    /// The group of that name, or an invalid id.
    GroupId Find(std::string_view name) const;
    bool Contains(GroupId group) const { return group.index < _groups.size(); }
    /// Parent of a group; invalid for Master and for unknown groups.
    GroupId Parent(GroupId group) const;
    /// Name of a group; empty for unknown groups.
    std::string_view Name(GroupId group) const;

    /// Volume of one group in dB, clamped to SilenceDb..MaxGroupDb. False for an unknown group.
    bool SetVolumeDb(GroupId group, float db);
    /// Volume of one group in dB; SilenceDb for an unknown group.
    float VolumeDb(GroupId group) const;

    /// Publishes the volume of `group` under `parameter`. False (with an error) when the name is taken or
    /// the group is unknown.
    bool Expose(std::string_view parameter, GroupId group);
    /// Sets an exposed parameter in dB; false for an unknown name.
    bool SetParameter(std::string_view parameter, float db);
    /// Reads an exposed parameter in dB into `db`; false (leaving `db` alone) for an unknown name.
    bool GetParameter(std::string_view parameter, float& db) const;

    /// Linear gain a source routed to `group` gets: the product of the gains from the group up to Master.
    /// Unknown groups count as Master.
    float Gain(GroupId group) const;

    /// Changes each time a volume changes, so owners know when to re-apply gains.
    uint64_t Version() const { return _version; }

private:
    struct Group {
        std::string name;
        uint32_t parent;
        float volumeDb;
    };
    struct Parameter {
        std::string name;
        uint32_t group;
    };

    const Parameter* FindParameter(std::string_view name) const;

    std::vector<Group> _groups;
    std::vector<Parameter> _parameters;
    uint64_t _version = 0;
};

}  // namespace Engine::Audio
