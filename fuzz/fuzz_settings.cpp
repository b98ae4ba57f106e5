// The stored settings file: opened (or moved aside), read, written, checked.
#include "engine/settings/Store.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    const auto folder = Fuzz::Scratch() / "settings";
    // The folder goes before the new file is written, so nothing an earlier input left there mixes
    // with this one.
    std::filesystem::remove_all(folder);
    const auto file = Fuzz::WriteFile("settings/settings.db", data, size);
    if (auto store = Engine::Settings::Store::Open(file)) {
        // These reads come before SetInt, so they meet the stored input as it arrived.
        store->GetInt("Level", 0);
        store->GetFloat("Sensitivity", 1);
        store->GetString("Nickname", "");
        store->SetInt("Level", store->GetInt("Level", 0) + 1);
        store->CheckIntegrity();
    }
    return 0;
}
