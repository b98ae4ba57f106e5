// Scripted-input files for headless runs.
#include "app/Script.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    // Steps and error are fresh for each input, so nothing parsed from one run carries into the
    // next.
    std::vector<Game::ScriptStep> steps;
    std::string error;
    Game::ScriptRunner::Parse(Fuzz::Text(data, size), steps, error);
    return 0;
}
