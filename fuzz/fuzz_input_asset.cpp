// The input asset: actions, bindings, composites and processors.
#include "engine/input/InputAsset.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    Engine::Input::ParseInputAsset(Fuzz::Text(data, size), "fuzz.input.json");
    return 0;
}
