#pragma once
// Textures the interface draws from, named by their path in the assets folder. Quads refer to them by a
// small id; sizes are read from the file header on first use, pixels only when someone asks (the CPU
// rasteriser, a renderer upload). Images made in code can be added under a name of their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Engine::UI {

using TextureId = uint32_t;  // 0: none

/// Straight-alpha RGBA8 pixels, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4

    bool Empty() const { return width <= 0 || height <= 0; }
    static RgbaImage Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    void Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

class TextureLibrary {
public:
    TextureLibrary();
    ~TextureLibrary();
    TextureLibrary(const TextureLibrary&) = delete;
    TextureLibrary& operator=(const TextureLibrary&) = delete;

    /// The id of a texture path (the same path always gives the same id). Nothing is read yet.
    TextureId Intern(std::string_view path);
    /// Adds (or replaces) an image made in code under `name`; quads may use it like a file.
    TextureId Add(std::string_view name, RgbaImage image);

    /// Path or name of the texture; empty for an unknown id.
    const std::string& Name(TextureId id) const;
    /// Size in pixels; false (and one error line per texture) when it cannot be read.
    bool Size(TextureId id, int& width, int& height);
    /// Decoded pixels; null (and one error line per texture) when it cannot be read.
    const RgbaImage* Pixels(TextureId id);
    /// Bumped whenever the pixels of an added image are replaced (uploaders compare it).
    uint64_t Version(TextureId id) const;
    size_t Count() const { return _entries.size(); }

private:
    struct Entry;
    Entry* Get(TextureId id);
    const Entry* Get(TextureId id) const;
    bool ReadHeader(Entry& e);

    std::vector<std::unique_ptr<Entry>> _entries;
    std::unordered_map<std::string, TextureId> _byName;
};

}  // namespace Engine::UI
