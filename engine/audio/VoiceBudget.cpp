/*
 * Lends output voices: Take hands out the spare returned last before it makes a new one, and Give
 * strips the clip and puts the voice back. Each voice made is thus either lent or in _spare, and
 * DestroyAll expects all of them back.
 */
#include "engine/audio/VoiceBudget.h"

#include "engine/audio/Output.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace Engine::Audio {

VoiceBudget::VoiceBudget(int limit) : _limit(std::max(limit, 0)) {}

uint32_t VoiceBudget::Take(Output& output) {
    if (!_spare.empty()) {
        const uint32_t voice = _spare.back();
        _spare.pop_back();
        return voice;
    }
    if (_made >= _limit) return 0;
    const uint32_t voice = output.CreateVoice();
    if (voice == 0) {
        if (!_warned)
            Log::Warning("Audio output '{}': gives no more than {} voices; the quietest sounds play unheard",
                         output.DeviceName(), _made);
        _warned = true;
        // Lowered to what exists, so later calls stop at the limit test instead of asking the
        // output again.
        _limit = _made;
        return 0;
    }
    ++_made;
    return voice;
}

void VoiceBudget::Give(Output& output, uint32_t voice) {
    if (voice == 0) return;
    output.SetClip(voice, Clip{});
    _spare.push_back(voice);
}

void VoiceBudget::DestroyAll(Output& output) {
    ENGINE_ASSERT(Spare() == _made, "every lent voice is given back before the output closes");
    for (const uint32_t voice : _spare)
        output.DestroyVoice(voice);
    _made -= Spare();
    _spare.clear();
}

void VoiceBudget::SetLimit(int limit) {
    _limit = std::max(limit, 0);
}

}  // namespace Engine::Audio
