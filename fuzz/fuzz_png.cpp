// Texture images.
#include "engine/render/Image.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser runs Quiet on the first input only, not on later ones.
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    Engine::Render::DecodeImage(data, size, "fuzz.png");
    return 0;
}
