#pragma once
// An authored patrol route: the children of its object, in order, are the waypoints. Spawners hand one
// area to every character they create; each walks it from the waypoint nearest to where it stands.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <cstddef>
#include <optional>

namespace Engine::AiKit {

class PatrolArea : public Behaviour {
    ENGINE_BEHAVIOUR(PatrolArea, Behaviour)
public:
    /// Active children of the area's object.
    size_t Count() const;
    /// World position of waypoint `index` (wrapped round the count); none without waypoints.
    std::optional<Vector3> Waypoint(size_t index) const;
    /// The waypoint nearest `position` (flat distance), 0 without waypoints.
    size_t NearestIndex(const Vector3& position) const;
};

}  // namespace Engine::AiKit
