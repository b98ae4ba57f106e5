/*
 * Creates, reads, edits, decodes and saves 8-bit images whose rows are packed without padding, top
 * row first. Pixel access and PNG output go through Valid(), which ties the buffer's length to the
 * size and format before anything is indexed. Failure shows in the result: the creating and
 * loading functions return a default-constructed Image, and decoding, loading and saving also log
 * the cause. The stb flip switches are global, so each function that depends on one sets it right
 * before its call.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace Engine::Render {

namespace {

// Clamping comes first because the cast keeps only the low 8 bits: 1.2 would become 306 and wrap
// to 50. Rounding takes 0.5 (127.5) to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

bool Image::Valid() const {
    if (width <= 0 || height <= 0) return false;
    // Widened before multiplying, since 50000 x 50000 already exceeds a 32-bit int.
    return pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) *
                                static_cast<size_t>(BytesPerPixel(format));
}

Image Image::Filled(int width, int height, Color color) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.format = PixelFormat::Rgba8;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const uint8_t rgba[4] = {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = rgba[i % 4];
    return image;
}

Image Image::FilledAlpha(int width, int height, uint8_t alpha) {
    Image image;
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.format = PixelFormat::Alpha8;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), alpha);
    return image;
}

Color Image::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return {0, 0, 0, 0};
    const size_t bpp = static_cast<size_t>(BytesPerPixel(format));
    // Row-major offset in bytes: pixel (3, 2) of a 10-wide RGBA image starts at (2 * 10 + 3) * 4 =
    // 92.
    const uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bpp];
    // An alpha-only image reads as white with the stored byte as its alpha; SetPixel mirrors this
    // by keeping just color.a.
    if (format == PixelFormat::Alpha8) return {1, 1, 1, p[0] / 255.0f};
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Image::SetPixel(int x, int y, Color color) {
    if (x < 0 || y < 0 || x >= width || y >= height || !Valid()) return;
    const size_t bpp = static_cast<size_t>(BytesPerPixel(format));
    uint8_t* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * bpp];
    if (format == PixelFormat::Alpha8) {
        p[0] = ToByte(color.a);
        return;
    }
    p[0] = ToByte(color.r);
    p[1] = ToByte(color.g);
    p[2] = ToByte(color.b);
    p[3] = ToByte(color.a);
}

Image DecodeImage(const uint8_t* data, size_t size, const char* what) {
    Image image;
    // stb takes the length as an int, so a larger size would not survive the cast below.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        Log::Error("Image '{}': no data to decode", what);
        return image;
    }
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(0);
    // The final 4 makes stb expand the source to RGBA, so the copy below counts 4 bytes per pixel
    // whatever `channels` reports.
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!decoded) {
        Log::Error("Image '{}': cannot decode ({})", what, stbi_failure_reason());
        return image;
    }
    image.width = w;
    image.height = h;
    image.format = PixelFormat::Rgba8;
    image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    return image;
}

Image LoadImageFile(const std::filesystem::path& path) {
    int w = 0, h = 0, channels = 0;
    stbi_set_flip_vertically_on_load(0);
    stbi_uc* decoded = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    Image image;
    if (!decoded) {
        Log::Error("Image '{}': cannot load ({})", path.string(), stbi_failure_reason());
        return image;
    }
    image.width = w;
    image.height = h;
    image.pixels.assign(decoded, decoded + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(decoded);
    return image;
}

bool SavePng(const std::filesystem::path& path, const Image& image) {
    if (!image.Valid()) {
        Log::Error("PNG '{}': image is empty or its pixel buffer does not match its size", path.string());
        return false;
    }
    const int components = BytesPerPixel(image.format);
    stbi_flip_vertically_on_write(0);
    // The stride is width times components because rows have no padding.
    const int ok = stbi_write_png(path.string().c_str(), image.width, image.height, components,
                                  image.pixels.data(), image.width * components);
    if (!ok) {
        Log::Error("PNG '{}': cannot write the file", path.string());
        return false;
    }
    return true;
}

}  // namespace Engine::Render
