#pragma once
// Handles and small value types shared by the audio module.
#include <cstdint>

#include "engine/core/Handle.h"

namespace Engine::Audio {

/// A sound source owned by an AudioSystem (the engine's handle, engine/core/Handle.h). AudioSystem::IsValid
/// asks whether one is live; other calls with a destroyed source's handle assert and do nothing.
using SourceId = Handle<struct SourceTag>;

/// A group of the mixer tree. Groups live as long as their mixer.
struct GroupId {
    uint32_t index = UINT32_MAX;
    bool IsValid() const { return index != UINT32_MAX; }
    friend bool operator==(const GroupId&, const GroupId&) = default;
};

/// Where an AudioSystem sends its sound.
enum class OutputKind {
    Device,    // a real output device through OpenAL (or its null output when the environment asks for it)
    Loopback,  // OpenAL rendering into memory on demand, for tests that listen to the result
    Headless,  // no OpenAL at all: playback is simulated and advances with Update(dt)
};

const char* ToString(OutputKind kind);

}  // namespace Engine::Audio
