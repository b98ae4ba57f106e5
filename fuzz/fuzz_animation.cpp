// Animation files: clips, controllers and override sets (each reader refuses the others' files).
#include "engine/animation/AnimationAssets.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    const std::string text = Fuzz::Text(data, size);
    Engine::Animation::ReadClipText(text, "fuzz.clip.json");
    if (auto controller = Engine::Animation::ReadControllerText(text, "fuzz.controller.json"))
        (void)controller->Problems();
    Engine::Animation::ReadOverrideSetText(text, "fuzz.override.json");
    return 0;
}
