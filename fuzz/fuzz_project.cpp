// The project file: scene list and layer names, read at start-up.
#include "app/ProjectFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    std::string error;
    Game::ReadProjectFile(Fuzz::Text(data, size), "project.json", error);
    return 0;
}
