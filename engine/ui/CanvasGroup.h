#pragma once
// Settings a whole subtree inherits: opacity (multiplied down the tree), whether its controls can be used,
// and whether it catches pointers at all. A group with ignoreParents starts afresh.
#include "engine/core/Behaviour.h"

namespace Engine::UI {

class CanvasGroup : public Behaviour {
    ENGINE_BEHAVIOUR(CanvasGroup, Behaviour)
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksPointers = true;
    bool ignoreParents = false;
};

/// What the enabled groups on an object and above it add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksPointers = true;

    /// `group` applied below this state.
    GroupState Then(const CanvasGroup& group) const;
};

/// Walks up from `object` through every enabled group.
GroupState GroupStateOf(const GameObject& object);

}  // namespace Engine::UI
