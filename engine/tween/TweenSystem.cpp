/*
 * Keeps the root nodes and advances them once per frame, each by scaled or real time. New nodes
 * wait in _incoming until the next Update moves them to _roots, so callbacks can create tweens
 * while the loop runs. Ended nodes and those taken over by a timeline are skipped, then erased
 * after the loop.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/tween/src/Node.h"

#include <algorithm>

namespace Engine::Tween {
namespace {

bool Running(const std::shared_ptr<Detail::Node>& n) {
    return n->Alive() && !n->parent;
}

}  // namespace

TweenSystem::TweenSystem(World& world) : _world(world) {}

// Tweens left over are dropped without callbacks: what they point at is being torn down too.
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Add(std::shared_ptr<Detail::Node> node) {
    _incoming.push_back(std::move(node));
}

void TweenSystem::Update() {
    for (auto& n : _incoming)
        if (Running(n)) _roots.push_back(std::move(n));
    // Moved-out entries are null and Running does not check for that, so the list must be emptied
    // before callbacks can reach Count or Roots.
    _incoming.clear();

    const TimeState& time = _world.Time();
    // Tweens made by callbacks during this loop wait in _incoming, so _roots stays put while it runs.
    for (size_t i = 0; i < _roots.size(); ++i) {
        Detail::Node& n = *_roots[i];
        if (!n.Alive() || n.parent) continue;
        n.Advance(n.clock == Clock::Real ? time.unscaledDeltaTime : time.deltaTime);
    }
    std::erase_if(_roots, [](const auto& n) { return !Running(n); });
}

// The copy shares ownership, so callbacks may add or end tweens while a caller walks it. Tweens
// made during KillAll are not in it and survive.
std::vector<std::shared_ptr<Detail::Node>> TweenSystem::Roots() const {
    std::vector<std::shared_ptr<Detail::Node>> all;
    for (const auto* list : {&_roots, &_incoming})
        for (const auto& n : *list)
            if (Running(n)) all.push_back(n);
    return all;
}

size_t TweenSystem::Count() const {
    size_t count = 0;
    for (const auto* list : {&_roots, &_incoming})
        count += size_t(std::count_if(list->begin(), list->end(), Running));
    return count;
}

int TweenSystem::KillAll(bool complete) {
    int killed = 0;
    for (const auto& n : Roots()) {
        if (!n->Alive()) continue;  // ended by an earlier one's callbacks
        n->Kill(complete);
        ++killed;
    }
    return killed;
}

// Matches by life token and looks at root links only: a timeline is not found through a binding of
// its child.
int TweenSystem::KillBoundTo(const Object& target, bool complete) {
    int killed = 0;
    for (const auto& n : Roots()) {
        if (!n->Alive()) continue;
        const bool bound = std::any_of(n->links.begin(), n->links.end(),
                                       [&](const auto& life) { return life == target.Life(); });
        if (!bound) continue;
        n->Kill(complete);
        ++killed;
    }
    return killed;
}

}  // namespace Engine::Tween
