/*
 * Creates a uniquely named folder, reads and writes files below it, and deletes it all on
 * destruction. The members join a relative path to the folder and leave the file access to the
 * free functions, which take any path.
 */
#include "engine/testing/TempFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Engine::Testing {

namespace fs = std::filesystem;

TempFolder::TempFolder(std::string_view label) {
    static std::atomic<int> counter{0};
    // mkdtemp makes the name unique; the process id and count only say which run and which folder it was.
    std::string pattern =
        (fs::temp_directory_path() / (std::string(label) + "-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(counter++) + "-XXXXXX"))
            .string();
    // mkdtemp writes the final name over the X's in this very buffer, so `pattern` is the real
    // path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder " + pattern + ": " + std::strerror(errno));
    _path = pattern;
}

TempFolder::~TempFolder() {
    // Tests may have taken permissions away; give them back first so that everything can go.
    std::error_code ec;
    // The error-code overloads are used throughout, as a destructor must not throw.
    fs::permissions(_path, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(_path, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A folder is unlocked while the iterator stands on it, before the increment descends into
        // it. Links are left out because changing their permissions would reach the target.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(_path, ec);
}

fs::path TempFolder::Write(const std::string& relative, std::string_view text) const {
    const fs::path file = _path / relative;
    fs::create_directories(file.parent_path());
    WriteFile(file, text);
    return file;
}

std::string TempFolder::Read(const std::string& relative) const {
    return ReadFile(_path / relative);
}

void WriteFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that did not open ends the range at once, which gives the empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace Engine::Testing
