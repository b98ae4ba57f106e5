#pragma once
// A sound on a scene object: a clip asset (or generated clip), volume, pitch, loop, how positional it is,
// its distance fade and its mixer group. While enabled it follows its object's world position; disabling
// it (or its object) stops it.
//
//   {"type": "Engine::Audio::AudioSource", "clip": "audio/clips/alarm.clip.json", "loop": true,
//    "spatialBlend": 1, "minDistance": 2, "maxDistance": 40, "rolloff": "Linear",
//    "group": {"mixer": "audio/Game.mixer.json", "name": "Effects"}, "playOnEnable": true}
#include "engine/audio/Attenuation.h"
#include "engine/audio/Clip.h"
#include "engine/audio/Types.h"
#include "engine/audio/behaviours/MixerAsset.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <cstdint>
#include <vector>

namespace Engine::Audio {

class AudioSystem;
class AudioWorld;
class ClipAsset;
struct SourceDesc;

/// One key of an authored rolloff curve (see RolloffKey).
struct RolloffPoint {
    ENGINE_RECORD(RolloffPoint)
public:
    float distance = 0;
    float gain = 1;
};

class AudioSource : public Behaviour {
    ENGINE_BEHAVIOUR(AudioSource, Behaviour)
public:
    /// Starts the clip from its beginning (restarts a playing one). Does nothing while disabled.
    void Play();
    void Stop();
    /// From Play until Stop, disabling, or the end of a non-looping clip.
    bool IsPlaying() const;
    /// Seconds into the clip; 0 when stopped.
    float Time() const;
    /// Raised in the audio update after a non-looping clip played to its end.
    Event<> Ended;

    const ClipAsset* GetClipAsset() const { return _clipAsset; }
    /// Stops the source and gives it the asset's clip.
    void SetClip(const ClipAsset* clip);
    /// Stops the source and gives it a clip made in code (generated sounds); clears the asset.
    void SetClip(Clip clip);
    /// The clip that plays: the generated one, else the asset's; empty when there is none.
    const Clip& GetClip() const;

    float Volume() const { return _volume; }
    /// 0..1.
    void SetVolume(float volume);
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    float SpatialBlend() const { return _spatialBlend; }
    /// 0: flat 2D sound; 1: fully positional.
    void SetSpatialBlend(float blend);
    float MinDistance() const { return _minDistance; }
    float MaxDistance() const { return _maxDistance; }
    void SetDistanceRange(float minDistance, float maxDistance);
    Rolloff GetRolloff() const { return _rolloff; }
    void SetRolloff(Rolloff rolloff);
    const MixerGroupRef& Group() const { return _group; }
    void SetGroup(const MixerGroupRef& group);
    bool PlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }

    /// The source in the audio world's AudioSystem; invalid until the source is first needed.
    SourceId Id() const { return _id; }
    /// The gain it is mixed at now (volume x mixer groups x distance fade); 0 without a source.
    float EffectiveGain() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the audio world.
    void NotifyEnded() { Ended.Raise(); }

private:
    SourceDesc Desc(AudioWorld& audio) const;
    Attenuation MakeAttenuation() const;
    /// The AudioSystem source, created on first need; invalid without an audio world.
    SourceId Ensure(AudioWorld*& audio);
    AudioSystem* Existing() const;

    const ClipAsset* _clipAsset = nullptr;
    Clip _generated;
    float _volume = 1;
    float _pitch = 1;
    bool _loop = false;
    float _spatialBlend = 0;
    Rolloff _rolloff = Rolloff::Inverse;
    float _minDistance = 1;
    float _maxDistance = 500;
    std::vector<RolloffPoint> _curve;
    MixerGroupRef _group;
    bool _playOnEnable = false;

    SourceId _id;
};

}  // namespace Engine::Audio
