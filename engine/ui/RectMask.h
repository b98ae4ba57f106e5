#pragma once
// Clips everything below its object to its rectangle, for drawing and for pointers (scroll viewports).
#include "engine/core/Behaviour.h"

namespace Engine::UI {

class RectMask : public Behaviour {
    ENGINE_BEHAVIOUR(RectMask, Behaviour)
public:
};

}  // namespace Engine::UI
