/*
 * Keeps a sound's settings as a component and creates its counterpart in the audio system only
 * when Play first needs one. Until then the setters just change fields, which Ensure passes on
 * together through Desc; afterwards they also forward each change. Disabling stops the sound but
 * keeps the counterpart, and OnDestroy has the world forget it.
 */
#include "engine/audio/behaviours/AudioSource.h"

#include "engine/audio/behaviours/AudioWorld.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_ENUM(Engine::Audio::Rolloff, {{"Inverse", 0}, {"Linear", 1}, {"Curve", 2}})

ENGINE_REGISTER(Engine::Audio::RolloffPoint) {
    t.Field("distance", &Engine::Audio::RolloffPoint::distance)
        .Field("gain", &Engine::Audio::RolloffPoint::gain);
}

ENGINE_REGISTER(Engine::Audio::AudioSource) {
    using S = Engine::Audio::AudioSource;
    t.Field("clip", &S::_clipAsset)
        .Field("volume", &S::_volume)
        .Field("pitch", &S::_pitch)
        .Field("loop", &S::_loop)
        .Field("spatialBlend", &S::_spatialBlend)
        .Field("rolloff", &S::_rolloff)
        .Field("minDistance", &S::_minDistance)
        .Field("maxDistance", &S::_maxDistance)
        .Field("curve", &S::_curve)
        .Field("group", &S::_group)
        .Field("playOnEnable", &S::_playOnEnable);
    t.Method("Play", &S::Play).Method("Stop", &S::Stop);
}

namespace Engine::Audio {

namespace {
const Clip& NoClip() {
    static const Clip none;
    return none;
}
}  // namespace

// Null until Play has created the source, and also when no world is found, so callers skip
// forwarding in both cases. Unlike Ensure, it never creates a source.
AudioSystem* AudioSource::Existing() const {
    if (_id.IsNull()) return nullptr;
    AudioWorld* audio = AudioWorld::Find();
    return audio ? &audio->System() : nullptr;
}

Attenuation AudioSource::MakeAttenuation() const {
    Attenuation a;
    a.rolloff = _rolloff;
    a.minDistance = _minDistance;
    a.maxDistance = _maxDistance;
    for (const RolloffPoint& p : _curve)
        a.curve.push_back({p.distance, p.gain});
    return a;
}

SourceDesc AudioSource::Desc(AudioWorld& audio) const {
    SourceDesc d;
    d.clip = GetClip();
    d.volume = _volume;
    d.pitch = _pitch;
    d.loop = _loop;
    d.spatialBlend = _spatialBlend;
    d.attenuation = MakeAttenuation();
    d.position = GetTransform().Position();
    d.group = audio.Resolve(_group);
    return d;
}

// Fills `audio` along with the id it returns, and leaves it null when there is no world. The
// description is sent only on creation; later calls return the kept id and rely on the setters
// having forwarded changes since.
SourceId AudioSource::Ensure(AudioWorld*& audio) {
    audio = !_id.IsNull() ? AudioWorld::Find() : AudioWorld::Get();
    if (!audio) return {};
    if (_id.IsNull()) _id = audio->CreateSourceFor(*this, Desc(*audio));
    return _id;
}

// A generated clip wins over the asset, and each SetClip overload clears the other kind. With
// neither, the static empty clip gives the returned reference something that outlives the call.
const Clip& AudioSource::GetClip() const {
    if (!_generated.IsEmpty()) return _generated;
    return _clipAsset ? _clipAsset->GetClip() : NoClip();
}

void AudioSource::Play() {
    // A request while inactive is dropped, not remembered; enabling starts a sound only through
    // _playOnEnable.
    if (!IsActiveAndEnabled()) return;
    AudioWorld* audio = nullptr;
    const SourceId id = Ensure(audio);
    if (id.IsNull()) return;
    // The position in Desc dates from creation, so a source that has moved since needs it set
    // before the sound starts.
    audio->System().SetPosition(id, GetTransform().Position());
    audio->System().Play(id);
}

void AudioSource::Stop() {
    if (AudioSystem* s = Existing()) s->Stop(_id);
}

bool AudioSource::IsPlaying() const {
    const AudioSystem* s = Existing();
    return s && s->IsPlaying(_id);
}

float AudioSource::Time() const {
    const AudioSystem* s = Existing();
    return s ? s->Time(_id) : 0.0f;
}

float AudioSource::EffectiveGain() const {
    const AudioSystem* s = Existing();
    return s ? s->EffectiveGain(_id) : 0.0f;
}

void AudioSource::SetClip(const ClipAsset* clip) {
    _clipAsset = clip;
    _generated = {};
    if (AudioSystem* s = Existing()) s->SetClip(_id, GetClip());
}

void AudioSource::SetClip(Clip clip) {
    _clipAsset = nullptr;
    _generated = std::move(clip);
    // Read back through GetClip, because `clip` has been moved from.
    if (AudioSystem* s = Existing()) s->SetClip(_id, GetClip());
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioSystem* s = Existing()) s->SetVolume(_id, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::clamp(pitch, MinPitch, MaxPitch);
    if (AudioSystem* s = Existing()) s->SetPitch(_id, _pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (AudioSystem* s = Existing()) s->SetLoop(_id, _loop);
}

void AudioSource::SetSpatialBlend(float blend) {
    _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
    if (AudioSystem* s = Existing()) s->SetSpatialBlend(_id, _spatialBlend);
}

void AudioSource::SetDistanceRange(float minDistance, float maxDistance) {
    _minDistance = minDistance;
    _maxDistance = maxDistance;
    if (AudioSystem* s = Existing()) s->SetAttenuation(_id, MakeAttenuation());
}

void AudioSource::SetRolloff(Rolloff rolloff) {
    _rolloff = rolloff;
    if (AudioSystem* s = Existing()) s->SetAttenuation(_id, MakeAttenuation());
}

void AudioSource::SetGroup(const MixerGroupRef& group) {
    _group = group;
    // Without a source the reference is only stored, and Desc resolves it when one is created.
    if (_id.IsNull()) return;
    if (AudioWorld* audio = AudioWorld::Find()) audio->System().SetGroup(_id, audio->Resolve(_group));
}

void AudioSource::OnEnable() {
    if (AudioWorld* audio = AudioWorld::Get()) audio->Follow(*this);
    if (_playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioWorld* audio = AudioWorld::Find()) audio->Unfollow(*this);
}

void AudioSource::OnDestroy() {
    if (_id.IsNull()) return;
    if (AudioWorld* audio = AudioWorld::Find()) audio->ForgetSource(*this, _id);
    // Cleared so that Existing gives null from here on and no setter reaches the forgotten source.
    _id = {};
}

}  // namespace Engine::Audio
