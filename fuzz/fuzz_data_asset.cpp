// Data assets of any registered type.
#include "engine/core/Assets.h"
#include "fuzz/FuzzBoot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool booted = (Fuzz::BootOnce(), true);
    (void)booted;
    // Each input reuses one path, so the cache is emptied first to have the new bytes read rather
    // than an earlier result.
    Engine::Assets::ClearCache();
    Fuzz::WriteFile("assets/fuzz/Fuzz.asset.json", data, size);
    Engine::Assets::LoadAsset("fuzz/Fuzz.asset.json", Engine::DataAsset::StaticType());
    return 0;
}
