/*
 * Keeps a table of textures that hands out small ids and loads each image in stages. Intern only
 * records the name, ReadHeader fetches the size on first need, and Pixels decodes and caches the
 * image. Add fills an entry from memory, which bypasses both file stages. A failure is remembered
 * in the entry, so later calls fail quietly without touching the file again.
 */
#include "engine/ui/Textures.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

#include <stb_image.h>

#include <algorithm>

namespace Engine::UI {

RgbaImage RgbaImage::Filled(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    RgbaImage image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    // Widened to size_t before multiplying, so large sizes do not overflow int.
    image.pixels.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = r;
        image.pixels[i + 1] = g;
        image.pixels[i + 2] = b;
        image.pixels[i + 3] = a;
    }
    return image;
}

void RgbaImage::Set(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // Four bytes per pixel, row by row: in an image 4 wide, x = 1, y = 2 starts at byte (2 * 4 +
    // 1) * 4 = 36.
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

struct TextureLibrary::Entry {
    std::string name;
    bool inMemory = false;
    bool headerRead = false;
    bool failed = false;  // reported once, never retried
    int width = 0;
    int height = 0;
    std::unique_ptr<RgbaImage> pixels;
    // Starts at 1, because Version returns 0 for an unknown id.
    uint64_t version = 1;
};

// Defined here, where Entry is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
TextureLibrary::TextureLibrary() = default;
TextureLibrary::~TextureLibrary() = default;

TextureId TextureLibrary::Intern(std::string_view path) {
    if (path.empty()) return 0;
    auto it = _byName.find(std::string(path));
    if (it != _byName.end()) return it->second;
    auto e = std::make_unique<Entry>();
    e->name = std::string(path);
    _entries.push_back(std::move(e));
    // Taken after the push, so an id is its index plus one and 0 stays free for "none". Entries
    // are never removed, which keeps ids valid.
    const auto id = static_cast<TextureId>(_entries.size());
    _byName.emplace(std::string(path), id);
    return id;
}

// Reusing a name keeps its id and replaces the image, so pointers from earlier Pixels calls no
// longer hold. A good image also clears an earlier failure.
TextureId TextureLibrary::Add(std::string_view name, RgbaImage image) {
    const TextureId id = Intern(name);
    if (id == 0) return 0;
    Entry& e = *_entries[id - 1];
    e.inMemory = true;
    e.headerRead = true;
    e.failed = image.Empty() || image.pixels.size() !=
                                    static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (e.failed)
        Log::Error("UI texture '{}': the image is empty or its pixel buffer has the wrong size", name);
    // The size must be copied before the image is moved from below.
    e.width = image.width;
    e.height = image.height;
    e.pixels = std::make_unique<RgbaImage>(std::move(image));
    // Raised on each Add, so a newly added image has version 2.
    ++e.version;
    return id;
}

TextureLibrary::Entry* TextureLibrary::Get(TextureId id) {
    return id == 0 || id > _entries.size() ? nullptr : _entries[id - 1].get();
}
const TextureLibrary::Entry* TextureLibrary::Get(TextureId id) const {
    return id == 0 || id > _entries.size() ? nullptr : _entries[id - 1].get();
}

const std::string& TextureLibrary::Name(TextureId id) const {
    // Static, so the returned reference outlives the call.
    static const std::string none;
    const Entry* e = Get(id);
    return e ? e->name : none;
}

uint64_t TextureLibrary::Version(TextureId id) const {
    const Entry* e = Get(id);
    return e ? e->version : 0;
}

bool TextureLibrary::ReadHeader(Entry& e) {
    if (e.headerRead) return !e.failed;
    // Set before the attempt, so a failed read is neither repeated nor logged again.
    e.headerRead = true;
    const auto file = Assets::Resolve(e.name);
    int channels = 0;
    if (!file || !stbi_info(file->string().c_str(), &e.width, &e.height, &channels)) {
        Log::Error("UI texture '{}': cannot read the image file in the assets folder", e.name);
        e.failed = true;
    }
    return !e.failed;
}

// On failure width and height are left untouched.
bool TextureLibrary::Size(TextureId id, int& width, int& height) {
    Entry* e = Get(id);
    if (!e || !ReadHeader(*e)) return false;
    width = e->width;
    height = e->height;
    return true;
}

const RgbaImage* TextureLibrary::Pixels(TextureId id) {
    Entry* e = Get(id);
    if (!e || !ReadHeader(*e)) return nullptr;
    if (e->pixels) return e->pixels.get();
    const auto file = Assets::Resolve(e->name);
    int w = 0, h = 0, channels = 0;
    // The flip flag is global to stb_image, so it is reset here to get the top row first.
    stbi_set_flip_vertically_on_load(0);
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
    stbi_uc* decoded = file ? stbi_load(file->string().c_str(), &w, &h, &channels, 4) : nullptr;
    if (!decoded) {
        Log::Error("UI texture '{}': cannot decode the image ({})", e->name,
                   file ? stbi_failure_reason() : "outside the assets folder");
        e->failed = true;
        return nullptr;
    }
    auto image = std::make_unique<RgbaImage>();
    image->width = w;
    image->height = h;
    image->pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    // The decoded size replaces the one from the header, so it matches the pixel buffer.
    e->width = w;
    e->height = h;
    e->pixels = std::move(image);
    return e->pixels.get();
}

}  // namespace Engine::UI
