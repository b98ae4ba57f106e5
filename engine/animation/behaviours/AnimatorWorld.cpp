/*
 * Keeps one world's animators advancing and shares what they load. Update walks a snapshot of the
 * registered animators and ticks the enabled ones with the world's frame time. Controllers, clips,
 * override sets and rigs come from lookups that remember each answer, failures included, so
 * animators asking for the same file share one object. Add and Remove maintain the list that
 * Update copies.
 */
#include "engine/animation/behaviours/AnimatorWorld.h"

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Animation {
namespace {

// One load per path: a failure is remembered as null, so its error line is written once.
template <class T, class Load>
std::shared_ptr<const T> Cached(std::map<std::string, std::shared_ptr<const T>, std::less<>>& cache,
                                std::string_view path, Load load) {
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const T> loaded;
    // A failed load leaves the pointer null, and that null is stored too, so later calls with this
    // path stop at the lookup above and never reach the loader again.
    if (auto value = load(path)) loaded = std::make_shared<const T>(std::move(*value));
    cache.emplace(std::string(path), loaded);
    return loaded;
}

}  // namespace

AnimatorWorld::AnimatorWorld(World& world) : _world(world) {
    // Scenes name the animator in their data; touching its type here keeps its registration linked in.
    (void)Animator::StaticType();
}

AnimatorWorld::~AnimatorWorld() = default;

AnimatorWorld& AnimatorWorld::Install(World& world) {
    if (AnimatorWorld* existing = world.GetSystem<AnimatorWorld>()) return *existing;
    return world.AddSystem<AnimatorWorld>(world);
}

AnimatorWorld* AnimatorWorld::Find() {
    World* world = World::Current();
    return world ? world->GetSystem<AnimatorWorld>() : nullptr;
}

std::shared_ptr<const Controller> AnimatorWorld::GetController(std::string_view path) {
    return Cached(_controllers, path, [](std::string_view p) { return LoadController(p); });
}

std::shared_ptr<const Clip> AnimatorWorld::GetClip(std::string_view path) {
    return Cached(_clips, path, [](std::string_view p) { return LoadClip(p); });
}

std::shared_ptr<const OverrideSet> AnimatorWorld::GetOverrideSet(std::string_view path) {
    return Cached(_overrideSets, path, [](std::string_view p) { return LoadOverrideSet(p); });
}

std::shared_ptr<const ModelRig> AnimatorWorld::GetModelRig(std::string_view model,
                                                           std::string_view clipEvents) {
    // The newline keeps the two parts apart: without it "a" with "bc" and "ab" with "c" would
    // share one entry.
    const std::string key = std::string(model) + '\n' + std::string(clipEvents);
    if (auto it = _rigs.find(key); it != _rigs.end()) return it->second;
    std::shared_ptr<const ModelRig> rig;
    if (_rigReader)
        rig = _rigReader(model, clipEvents);
    else
        Log::Error("{}: Animator: nothing reads models in this world (install the skinning module)", model);
    // The null from having no reader is remembered as well, so a reader set later is not asked for
    // this pair.
    _rigs.emplace(key, rig);
    return rig;
}

void AnimatorWorld::Add(Animator& animator) {
    _animators.emplace_back(&animator);
}

void AnimatorWorld::Remove(const Animator& animator) {
    std::erase_if(_animators, [&](const Ref<Animator>& a) { return a.Identity() == &animator; });
}

void AnimatorWorld::Update() {
    const float dt = _world.Time().deltaTime;
    // Event handlers may enable or disable animators: walk a copy.
    const std::vector<Ref<Animator>> animators = _animators;
    // The enabled check comes right before each Tick, so an animator disabled by an earlier one's
    // handler is skipped in this same frame, while one added meanwhile waits for the next Update.
    for (const Ref<Animator>& a : animators)
        if (Animator* animator = a.Get(); animator && animator->IsActiveAndEnabled())
            animator->Tick(*this, dt);
}

}  // namespace Engine::Animation
