/*
 * Reads a route straight from the object's children on each call and keeps no copy, so switching a
 * child on or off changes the route at once. Count, lookup and nearest search share one walk,
 * which makes their indices agree.
 */
#include "engine/aikit/PatrolArea.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"

#include <limits>

ENGINE_REGISTER(Engine::AiKit::PatrolArea) {}

namespace Engine::AiKit {

namespace {

template <class F>
void ForEachWaypoint(const GameObject& area, F&& f) {
    // Inactive children use up no number: with the second of three switched off, the third becomes
    // waypoint 1.
    size_t index = 0;
    for (size_t i = 0; i < area.ChildCount(); ++i)
        if (const GameObject* c = area.Child(i); c->ActiveSelf()) f(index++, c->GetTransform().Position());
}

}  // namespace

size_t PatrolArea::Count() const {
    size_t n = 0;
    ForEachWaypoint(GetGameObject(), [&](size_t, const Vector3&) { ++n; });
    return n;
}

std::optional<Vector3> PatrolArea::Waypoint(size_t index) const {
    const size_t n = Count();
    if (n == 0) return std::nullopt;
    index %= n;
    std::optional<Vector3> found;
    ForEachWaypoint(GetGameObject(), [&](size_t i, const Vector3& p) {
        if (i == index) found = p;
    });
    return found;
}

size_t PatrolArea::NearestIndex(const Vector3& position) const {
    size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    ForEachWaypoint(GetGameObject(), [&](size_t i, const Vector3& p) {
        const float d = glm::distance(Vector2(p.x, p.z), Vector2(position.x, position.z));
        // On a tie the earlier waypoint wins, because only a strictly smaller distance replaces
        // it.
        if (d < bestDistance) bestDistance = d, best = i;
    });
    return best;
}

}  // namespace Engine::AiKit
