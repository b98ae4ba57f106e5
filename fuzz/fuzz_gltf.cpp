// Models: glTF text with embedded buffers, or binary glb.
#include "engine/render/Model.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    const bool binary = size >= 4 && data[0] == 'g' && data[1] == 'l' && data[2] == 'T' && data[3] == 'F';
    Engine::Render::LoadGltf(Fuzz::WriteFile(binary ? "model/fuzz.glb" : "model/fuzz.gltf", data, size));
    return 0;
}
