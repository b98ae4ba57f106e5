#pragma once
// Game time for game code: read from the current world.
#include "engine/core/World.h"

namespace Engine::Time {

/// Seconds this frame lasted, scaled (0 while paused). Inside a physics step: the fixed step.
inline float DeltaTime() {
    const TimeState& t = World::Current()->Time();
    return t.inPhysicsStep ? t.fixedDeltaTime * t.timeScale : t.deltaTime;
}
inline float UnscaledDeltaTime() {
    return World::Current()->Time().unscaledDeltaTime;
}
inline float TimeScale() {
    return World::Current()->Time().timeScale;
}
/// 0 freezes scaled time, physics and scaled waits; per-frame callbacks and real-time waits go on.
inline void SetTimeScale(float scale) {
    World::Current()->Time().timeScale = scale < 0 ? 0 : scale;
}
/// Scaled seconds since start-up.
inline double GameTime() {
    return World::Current()->Time().gameTime;
}
/// Real seconds since start-up (advances while paused).
inline double RealTime() {
    return World::Current()->Time().realTime;
}
inline float FixedDeltaTime() {
    return World::Current()->Time().fixedDeltaTime;
}
inline long long FrameCount() {
    return World::Current()->Time().frameCount;
}

}  // namespace Engine::Time
