// Clip event lists written beside skinned models, read and then met with a small set of clips (the
// check that refuses events past a clip's end or for a clip that is not there).
#include "engine/animation/AnimationAssets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    const std::string text = Fuzz::Text(data, size);
    if (auto set = Engine::Animation::ReadClipEventsText(text, "fuzz.events.json")) {
        std::vector<Engine::Animation::Clip> clips(2);
        clips[0].name = "Pistol Reload";
        clips[0].length = 2;
        clips[1].name = "Idle";
        clips[1].length = 1;
        Engine::Animation::ApplyClipEvents(*set, "fuzz.events.json", clips);
    }
    return 0;
}
