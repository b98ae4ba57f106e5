#pragma once
// Damped parameters use the engine's critically damped spring (Engine::Math::SmoothDamp, documented in
// engine/core/Math.h): no overshoot, about 41% of the gap left after one damp time, 9% after two, 0.3% after
// four.
#include "engine/core/Math.h"

namespace Engine::Animation {

using Engine::Math::SmoothDamp;

}  // namespace Engine::Animation
