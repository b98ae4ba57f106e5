/*
 * Names path statuses for display and measures a path by adding up its straight segments.
 */
#include "engine/navigation/NavTypes.h"

#include <glm/geometric.hpp>

namespace Engine::Navigation {

const char* ToString(PathStatus status) {
    switch (status) {
        case PathStatus::None:
            return "none";
        case PathStatus::Pending:
            return "pending";
        case PathStatus::Complete:
            return "complete";
        case PathStatus::Partial:
            return "partial";
        case PathStatus::Invalid:
            return "invalid";
    }
    return "?";
}

float PathResult::Length() const {
    float length = 0.0f;
    // Starting at 1 skips paths of zero or one point; corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4
    // = 7.
    for (size_t i = 1; i < points.size(); ++i)
        length += glm::distance(points[i - 1], points[i]);
    return length;
}

}  // namespace Engine::Navigation
