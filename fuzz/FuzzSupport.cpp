/*
 * Gives fuzz targets a per-process scratch folder and helpers that fill it. Scratch creates the
 * folder on first use, and AssetsCopy and WriteFile build on it.
 */
#include "fuzz/FuzzSupport.h"

#include "engine/core/Log.h"

#include <unistd.h>

#include <fstream>

namespace Fuzz {

void Quiet() {
    Engine::Log::SetConsole(false);
}

namespace {
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        const std::filesystem::path shm = "/dev/shm";
        const auto base = std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
        // The process id keeps parallel fuzzing processes apart.
        path = base / ("game_fuzz_" + std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier process may exist; it is emptied
        // first.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::filesystem::path& Scratch() {
    static const ScratchFolder folder;
    return folder.path;
}

std::filesystem::path AssetsCopy() {
    static const std::filesystem::path copy = [] {
        const auto target = Scratch() / "assets";
        std::filesystem::copy(GAME_SOURCE_ASSETS, target, std::filesystem::copy_options::recursive);
        return target;
    }();
    return copy;
}

std::string Text(const uint8_t* data, size_t size) {
    // Built with an explicit size, so zero bytes in the input are kept.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::filesystem::path WriteFile(const std::string& relative, const uint8_t* data, size_t size) {
    const auto path = Scratch() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the data is flushed before the
    // path is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace Fuzz
