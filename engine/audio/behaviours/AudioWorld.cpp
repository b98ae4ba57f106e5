/*
 * Links scene sources and listeners to the AudioSystem owned by their world. Install or Get adds
 * the instance to a world; after that sources register through CreateSourceFor and Follow,
 * listeners through AddListener, and Update carries their positions into the system before
 * advancing playback. CreateSourceFor gives each source a fresh key, stored in the system as its
 * user value, and that key leads from an end event back to the AudioSource. Authored mixer layouts
 * are merged by name into one shared Mixer.
 */
#include "engine/audio/behaviours/AudioWorld.h"

#include "engine/audio/behaviours/AudioListener.h"
#include "engine/audio/behaviours/AudioSource.h"
#include "engine/audio/behaviours/ClipAsset.h"
#include "engine/audio/behaviours/MixerAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Audio {

AudioWorld::AudioWorld(World& world, const AudioConfig& config) : _world(world), _system(config) {
    // Scenes name these types in their data; touching them here keeps their registration linked in
    // wherever the audio world is.
    (void)AudioSource::StaticType();
    (void)AudioListener::StaticType();
    (void)ClipAsset::StaticType();
    (void)MixerAsset::StaticType();
}

AudioWorld::~AudioWorld() = default;

AudioWorld& AudioWorld::Install(World& world, const AudioConfig& config) {
    if (AudioWorld* existing = world.GetSystem<AudioWorld>()) {
        // The AudioSystem object stays the same and only its output is reopened, so references to
        // this AudioWorld and its source keys remain usable.
        existing->_system.Reopen(config);
        return *existing;
    }
    return world.AddSystem<AudioWorld>(world, config);
}

AudioWorld* AudioWorld::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<AudioWorld>() : nullptr;
}

AudioWorld* AudioWorld::Get() {
    World* world = World::Current();
    if (!world) return nullptr;
    if (AudioWorld* existing = world->GetSystem<AudioWorld>()) return existing;
    return &Install(*world);
}

// ------------------------------------------------------------------------------------------------ mixer

void AudioWorld::UseMixer(const MixerAsset& asset) {
    // Marked as applied before the work starts, so an asset with bad entries logs its errors once
    // and is not tried again.
    if (!_appliedMixers.insert(&asset).second) return;
    Mixer& mixer = GetMixer();
    for (const MixerGroupDesc& g : asset.groups) {
        // A group that already exists keeps its current parent and volume; the values in this
        // asset are ignored for it.
        if (mixer.Find(g.name).IsValid()) continue;  // shared with another mixer asset
        // Groups are added in list order, so a parent listed after its child is still unknown here
        // and the child is dropped.
        const GroupId parent = mixer.Find(g.parent);
        if (!parent.IsValid()) {
            Log::Error("Audio mixer \"{}\": group \"{}\" names an unknown parent \"{}\"", asset.AssetPath(),
                       g.name, g.parent);
            continue;
        }
        const GroupId id = mixer.AddGroup(g.name, parent);
        if (id.IsValid()) mixer.SetVolumeDb(id, g.volumeDb);
    }
    for (const ExposedParameterDesc& p : asset.exposed) {
        float unused = 0;
        // Used only to test whether the name is taken: the first asset to expose a parameter keeps
        // it.
        if (mixer.GetParameter(p.name, unused)) continue;
        const GroupId group = mixer.Find(p.group);
        if (!group.IsValid()) {
            Log::Error("Audio mixer \"{}\": parameter \"{}\" names an unknown group \"{}\"",
                       asset.AssetPath(), p.name, p.group);
            continue;
        }
        mixer.Expose(p.name, group);
    }
}

GroupId AudioWorld::Resolve(const MixerGroupRef& ref) {
    if (ref.mixer) UseMixer(*ref.mixer);
    if (ref.name.empty()) return GetMixer().Master();
    const GroupId id = GetMixer().Find(ref.name);
    if (id.IsValid()) return id;
    // Keyed by name alone, so the same missing name reached through another mixer asset does not
    // warn again.
    if (_warnedGroups.insert(ref.name).second)
        Log::Warning("Audio: no mixer group \"{}\"{}{}; playing through Master", ref.name,
                     ref.mixer ? " in " : "", ref.mixer ? ref.mixer->AssetPath() : std::string());
    return GetMixer().Master();
}

bool AudioWorld::SetParameter(std::string_view name, float db) {
    return GetMixer().SetParameter(name, db);
}

bool AudioWorld::GetParameter(std::string_view name, float& db) const {
    return _system.GetMixer().GetParameter(name, db);
}

// ---------------------------------------------------------------------------------------------- sources

SourceId AudioWorld::CreateSourceFor(AudioSource& source, SourceDesc desc) {
    // Keys count up and are not reused, so a late end event cannot reach a newer source by
    // mistake.
    const uint64_t key = _nextKey++;
    desc.userValue = key;
    const SourceId id = _system.CreateSource(desc);
    if (!id.IsNull()) _sources[key] = Ref<AudioSource>(&source);
    return id;
}

void AudioWorld::ForgetSource(const AudioSource& source, SourceId id) {
    Unfollow(source);
    if (!_system.IsValid(id)) return;
    // The user value has to be read before DestroySource, while the id is still valid.
    _sources.erase(_system.UserValue(id));
    _system.DestroySource(id);
}

void AudioWorld::Follow(AudioSource& source) {
    // Removing it first keeps one entry per source however often it is followed; Unfollow also
    // drops references to destroyed sources.
    Unfollow(source);
    _following.emplace_back(&source);
}

void AudioWorld::Unfollow(const AudioSource& source) {
    std::erase_if(_following, [&](const Ref<AudioSource>& r) { return !r || r.Get() == &source; });
}

// -------------------------------------------------------------------------------------------- listeners

void AudioWorld::AddListener(AudioListener& listener) {
    RemoveListener(listener);
    // Adding again moves a listener to the back, which makes it the newest and therefore the one
    // ActiveListener prefers.
    _listeners.emplace_back(&listener);
    MoveListener();
}

void AudioWorld::RemoveListener(const AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &listener; });
}

AudioListener* AudioWorld::ActiveListener() const {
    for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it)
        if (AudioListener* l = it->Get(); l && l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void AudioWorld::MoveListener() {
    if (const AudioListener* l = ActiveListener()) {
        const Transform& t = l->GetTransform();
        _system.SetListener(t.Position(), t.Rotation());
    }
}

// ---------------------------------------------------------------------------------------------- update

void AudioWorld::Update() {
    // The listener and sources are moved before the system advances, so this frame's sound uses
    // this frame's positions.
    MoveListener();
    std::erase_if(_following, [](const Ref<AudioSource>& r) { return !r; });
    for (const Ref<AudioSource>& r : _following)
        if (!r->Id().IsNull()) _system.SetPosition(r->Id(), r->GetTransform().Position());

    _system.Update(_world.Time().unscaledDeltaTime);

    // Copy first: a handler may play, stop or destroy sources.
    const std::vector<SourceEnded> ended(_system.Ended().begin(), _system.Ended().end());
    for (const SourceEnded& e : ended) {
        // A handler run earlier in this loop may have removed the source, so a missing key is
        // normal. The iterator is not used after NotifyEnded, because the handler may change the
        // map.
        auto it = _sources.find(e.userValue);
        if (it == _sources.end()) continue;
        if (AudioSource* s = it->second.Get())
            s->NotifyEnded();
        else
            _sources.erase(it);
    }
}

}  // namespace Engine::Audio
