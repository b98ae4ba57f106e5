/*
 * Keeps meshes, textures and shaders in handle pools and passes their data on to a GPU backend, or
 * runs without one when the backend pointer is null. Creation checks the input, asks the backend
 * for an id and only then stores a record; destruction frees the backend object before removing
 * the record. Render first lets the planner turn the frame into draws using the stored bounds and
 * shader states, then reports what the planner rejected, and finally gives the plan to the
 * backend, which looks up ids through ResourceResolver. EndFrame is a separate step, for after
 * presentation.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/RenderBackend.h"

namespace Engine::Render {

// Stays outside the unnamed namespace because Renderer befriends Engine::Render::ResourceResolver;
// a class of that name in an unnamed namespace would be a different type without access to the
// pools. It holds only a reference, so it must not outlive the renderer.
class ResourceResolver final : public ResourceIds {
public:
    explicit ResourceResolver(const Renderer& r) : _r(r) {}
    uint64_t Mesh(MeshHandle mesh) const override {
        const auto* record = _r._meshes.Find(mesh);
        return record ? record->gpu : 0;
    }
    uint64_t Texture(TextureHandle texture) const override {
        const auto* record = _r._textures.Find(texture);
        return record ? record->gpu : 0;
    }
    uint64_t Shader(ShaderHandle shader) const override {
        const auto* record = _r._shaders.Find(shader);
        // A failed shader keeps its record, so finding one is not enough: `usable` decides whether
        // an id is given out.
        return record && record->usable ? record->gpu : 0;
    }

private:
    const Renderer& _r;
};

namespace {

// For a handle that names no resource. A null one is no error (a refused creation returns one); any other
// outlived its resource: a programmer error.
template <class HandleT>
void ReportMissing(HandleT handle, const char* op) {
    ENGINE_ASSERT(handle.IsNull(), "Render: {}: handle {} is stale", op, handle);
}

// White dot with a soft edge: the look of particles that bring no texture.
Image SoftDot(int size) {
    Image image = Image::Filled(size, size, {1, 1, 1, 0});
    // Centre in pixel coordinates: 15.5 for size 32. Dividing by c + 0.5 = 16 below puts distance
    // 1 at the image's edge, so corner pixels (about 21.9 / 16 = 1.37) clamp to alpha 0.
    const float c = (static_cast<float>(size) - 1.0f) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / (c + 0.5f);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep of the linear falloff: 0.5 stays 0.5, 0.25 becomes about 0.16, and the
            // slope is zero at both ends, so neither the centre nor the rim shows a crease.
            image.SetPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
        }
    }
    return image;
}

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateNull(ScreenSize screen) {
    return std::make_unique<Renderer>(nullptr, screen);
}

Renderer::Renderer(std::unique_ptr<RenderBackend> backend, ScreenSize nullScreen)
    : _backend(std::move(backend)), _nullScreen(nullScreen) {
    if (_backend) _fences = std::make_unique<FrameFences>(*_backend);
    // Goes through the normal creation path, so it needs the backend and pools to be initialised
    // already; a null renderer gets a handle too, and TextureCount includes this texture.
    _particleTexture = CreateTexture(SoftDot(32), {}, "particle dot");
}

Renderer::~Renderer() {
    // Fences go first, while the backend they were constructed with still exists.
    _fences.reset();
    if (!_backend) return;
    _meshes.ForEach([&](MeshRecord& m) { _backend->DestroyMesh(m.gpu); });
    _textures.ForEach([&](TextureRecord& t) { _backend->DestroyTexture(t.gpu); });
    _shaders.ForEach([&](ShaderRecord& s) {
        // Only shaders need this test: a failed one is stored with id 0, whereas a refused mesh or
        // texture never reaches its pool.
        if (s.gpu) _backend->DestroyProgram(s.gpu);
    });
}

GraphicsApi Renderer::Api() const {
    return _backend ? _backend->Api() : GraphicsApi::None;
}

ScreenSize Renderer::DrawableSize() const {
    return _backend ? _backend->DrawableSize() : _nullScreen;
}

MeshHandle Renderer::CreateMesh(const MeshData& mesh, std::string_view name) {
    const char* why = nullptr;
    if (!mesh.Validate(&why)) {
        Log::Error("Mesh '{}': {}", name, why);
        return {};
    }
    MeshRecord record;
    // Bounds are kept on the CPU so that planning can cull without the backend, and in a null
    // renderer as well.
    record.bounds = mesh.ComputeBounds();
    if (_backend) {
        record.gpu = _backend->CreateMesh(mesh);
        if (!record.gpu) {
            Log::Error("Mesh '{}': the GPU refused it", name);
            return {};
        }
    }
    return _meshes.Add(record).handle;
}

void Renderer::DestroyMesh(MeshHandle mesh) {
    MeshRecord* record = _meshes.Find(mesh);
    if (!record) return ReportMissing(mesh, "DestroyMesh");
    if (_backend) _backend->DestroyMesh(record->gpu);
    _meshes.Remove(mesh);
}

const Bounds* Renderer::MeshBounds(MeshHandle mesh) const {
    const MeshRecord* record = _meshes.Find(mesh);
    // Points at the pool's own record, so don't keep it past DestroyMesh.
    return record ? &record->bounds : nullptr;
}

TextureHandle Renderer::CreateTexture(const Image& image, const TextureSettings& settings,
                                      std::string_view name) {
    if (!image.Valid()) {
        Log::Error("Texture '{}': the image is empty or its pixel buffer does not match {}x{}", name,
                   image.width, image.height);
        return {};
    }
    TextureRecord record{image.width, image.height, image.format, settings.mipmaps, 0};
    if (_backend) {
        record.gpu = _backend->CreateTexture(image, settings);
        if (!record.gpu) {
            Log::Error("Texture '{}': the GPU refused it", name);
            return {};
        }
    }
    return _textures.Add(record).handle;
}

bool Renderer::UpdateTexture(TextureHandle texture, int x, int y, const Image& region) {
    TextureRecord* record = _textures.Find(texture);
    if (!record) {
        ReportMissing(texture, "UpdateTexture");
        // Unlike the destroy calls, an update through a null handle logs an error, because the
        // pixels the caller supplied go nowhere.
        if (texture.IsNull()) Log::Error("UpdateTexture: no texture (null handle)");
        return false;
    }
    if (!region.Valid() || region.format != record->format) {
        Log::Error("UpdateTexture: region is empty or its format differs from the texture's");
        return false;
    }
    // Touching the far edge is allowed: in a texture 64 wide, a region 16 wide fits at x = 48 (48
    // + 16 = 64) but not at 49.
    if (x < 0 || y < 0 || x + region.width > record->width || y + region.height > record->height) {
        Log::Error("UpdateTexture: region {}x{} at ({}, {}) does not fit in {}x{}", region.width,
                   region.height, x, y, record->width, record->height);
        return false;
    }
    // The null renderer reports success only after the same checks, so bad calls fail there too.
    return _backend ? _backend->UpdateTexture(record->gpu, x, y, region, record->mipmaps) : true;
}

void Renderer::DestroyTexture(TextureHandle texture) {
    TextureRecord* record = _textures.Find(texture);
    if (!record) return ReportMissing(texture, "DestroyTexture");
    // The built-in particle texture is handed to the planner on every Render, so it lives until
    // the destructor; a request to destroy it is ignored.
    if (texture == _particleTexture) return;
    if (_backend) _backend->DestroyTexture(record->gpu);
    _textures.Remove(texture);
}

bool Renderer::TextureSize(TextureHandle texture, int& width, int& height) const {
    const TextureRecord* record = _textures.Find(texture);
    if (!record) return false;
    width = record->width;
    height = record->height;
    return true;
}

ShaderHandle Renderer::CreateShader(std::string_view name, std::string_view vertexBody,
                                    std::string_view fragmentBody) {
    ShaderRecord record;
    record.name = std::string(name);
    if (_backend) {
        record.gpu = _backend->CreateProgram(name, vertexBody, fragmentBody);
        record.usable = record.gpu != 0;
    } else {
        // Nothing to compile without a GPU; accept anything non-empty so game logic runs the same.
        record.usable = !vertexBody.empty() && !fragmentBody.empty();
        if (!record.usable) Log::Error("Shader '{}': empty source", name);
    }
    // Stored even when the build failed, so the caller's handle stays valid for ShaderUsable and
    // DestroyShader.
    return _shaders.Add(std::move(record)).handle;
}

bool Renderer::ShaderUsable(ShaderHandle shader) const {
    const ShaderRecord* record = _shaders.Find(shader);
    return record && record->usable;
}

void Renderer::DestroyShader(ShaderHandle shader) {
    ShaderRecord* record = _shaders.Find(shader);
    if (!record) return ReportMissing(shader, "DestroyShader");
    if (_backend && record->gpu) _backend->DestroyProgram(record->gpu);
    _shaders.Remove(shader);
}

void Renderer::Render(const Frame& frame) {
    PlanResources resources;
    resources.meshBounds = [this](MeshHandle m) { return MeshBounds(m); };
    resources.shaderUsable = [this](ShaderHandle s) { return ShaderUsable(s); };
    resources.particleTexture = _particleTexture;
    // Must come before the checks below and the draw, which read the planner's results. The
    // drawable size is fetched on each call, so a resize takes effect with the next frame.
    _planner.Build(frame, DrawableSize(), resources, _stats);
    for (MeshHandle missing : _planner.MissingMeshes()) {
        ENGINE_ASSERT(missing.IsNull(), "Render: the frame names mesh {}, which was destroyed", missing);
        // A null mesh is tolerated and warned about once per renderer, since the flag is never
        // reset; otherwise the line would repeat every frame. A stale handle asserts instead.
        if (missing.IsNull() && !_warnedNullMesh) {
            _warnedNullMesh = true;
            Log::Warning("Render: mesh instances without a mesh are skipped");
        }
    }
    if (_planner.BadPalettes() > 0 && !_warnedBadPalette) {
        _warnedBadPalette = true;
        Log::Error(
            "Render: skinned mesh instances whose bones lie outside the frame's palette or number more "
            "than {} are skipped",
            kMaxSkinJoints);
    }
    // The resolver is a temporary that dies when Draw returns, so a backend must not keep a
    // reference to it. Draw adds to the same statistics the planner was given.
    if (_backend) _backend->Draw(frame, _planner, ResourceResolver(*this), _stats);
}

void Renderer::EndFrame() {
    if (_fences) _fences->EndFrame();
}

Image Renderer::ReadPixels() {
    if (!_backend) return {};
    return _backend->ReadPixels();
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) {
    if (!_backend) {
        Log::Error("Screenshot '{}': the null renderer has no pixels", path.string());
        return false;
    }
    const Image image = ReadPixels();
    // With a backend present, an empty image means the readback failed, so no PNG is written.
    if (image.Empty()) {
        Log::Error("Screenshot '{}': could not read the frame back", path.string());
        return false;
    }
    return SavePng(path, image);
}

}  // namespace Engine::Render
