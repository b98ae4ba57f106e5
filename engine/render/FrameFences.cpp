/*
 * Limits how many unfinished frames are queued on the GPU with one fence per frame, kept oldest
 * first. EndFrame drops finished fences, waits if the limit is still reached, then adds its own.
 */
#include "engine/render/FrameFences.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace Engine::Render {

FrameFences::FrameFences(RenderBackend& backend, int maxInFlight)
    : _backend(backend), _max(std::max(maxInFlight, 1)) {}

FrameFences::~FrameFences() {
    for (uint64_t fence : _fences)
        _backend.DeleteFence(fence);
}

void FrameFences::EndFrame() {
    // Finished frames leave without waiting.
    while (!_fences.empty() && _backend.WaitFence(_fences.front(), std::chrono::nanoseconds::zero())) {
        _backend.DeleteFence(_fences.front());
        _fences.pop_front();
    }
    // This frame's fence must fit within the limit.
    while (_max > 0 && static_cast<int>(_fences.size()) >= _max) {
        ++_waits;
        if (!_backend.WaitFence(_fences.front(), kGiveUp))
            Log::Warning("Render: the GPU did not finish a frame within {} ms", kGiveUp.count());
        // The fence goes even after a timeout, so the loop moves on.
        _backend.DeleteFence(_fences.front());
        _fences.pop_front();
    }
    // A zero fence is not queued, so that frame does not count towards the limit.
    if (const uint64_t fence = _backend.InsertFence()) _fences.push_back(fence);
}

}  // namespace Engine::Render
