// The spreadsheet service's answer, turned into a localization table (development builds download it).
#include "fuzz/FuzzSupport.h"
#include "services/LoaderCSV.h"
#include "services/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    if (const auto response = SheetJSONResponse::Parse(Fuzz::Text(data, size))) {
        LocalizationData table;
        LoaderCSV::ConvertToLocalizationData(response->values, table);
    }
    return 0;
}
