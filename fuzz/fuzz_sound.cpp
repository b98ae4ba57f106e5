// Sound files (WAV, Ogg and whatever else the decoder reads).
#include "engine/audio/Clip.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    Engine::Audio::Clip::Decode(std::span(reinterpret_cast<const std::byte*>(data), size), "fuzz.wav");
    return 0;
}
