// The nickname list: any bytes split into names, none of them empty, none holding a line feed.
#include "fuzz/FuzzSupport.h"
#include "npc/views/NicknamesManager.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    size_t kept = 0;
    for (const std::string& name : NicknamesManager::ParseNames(Fuzz::Text(data, size))) {
        if (name.empty() || name.find('\n') != std::string::npos) std::abort();
        kept += name.size();
    }
    if (kept > size) std::abort();
    return 0;
}
