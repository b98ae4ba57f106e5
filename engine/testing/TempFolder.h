#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when it goes. Every
// instance gets its own, also across test processes running side by side.
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::Testing {

class TempFolder {
public:
    /// `label` starts the folder's name, to tell whose leftovers a crashed run left behind.
    explicit TempFolder(std::string_view label = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }
    std::filesystem::path operator/(const std::string& relative) const { return _path / relative; }

    /// Writes `text` to the file at `relative`, creating its folders; returns the file's full path.
    std::filesystem::path Write(const std::string& relative, std::string_view text) const;
    /// The whole file at `relative` (empty when there is none).
    std::string Read(const std::string& relative) const;

private:
    std::filesystem::path _path;
};

/// Replaces the file's contents with `bytes` (its folder must exist).
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
/// The whole file (empty when there is none).
std::string ReadFile(const std::filesystem::path& file);

}  // namespace Engine::Testing
