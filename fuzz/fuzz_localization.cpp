// The built-in localization table.
#include "fuzz/FuzzSupport.h"
#include "services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    LocalizationData table;
    std::string error;
    if (LocalizationData::FromJson(Fuzz::Text(data, size), table, error)) {
        // An accepted table is written out and read back, so the writer also runs on whatever the
        // reader lets through.
        LocalizationData again;
        LocalizationData::FromJson(table.ToJson(), again, error);
    }
    return 0;
}
