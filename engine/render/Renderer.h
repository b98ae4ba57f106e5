#pragma once
// The renderer: owns GPU resources behind handles and draws one Frame at a time.
//
// The same class runs with a GPU (made by Window) or as a null renderer (Renderer::CreateNull, or a headless
// Window) that keeps every handle and statistic but draws nothing, for servers and logic tests.
//
// Handles: updating or destroying a resource through a stale handle, or drawing a frame that names a
// destroyed mesh, asserts (engine/core/Assert.h) and does nothing; a null handle (a refused creation) does
// nothing. MeshBounds, TextureSize and ShaderUsable only ask.
//
// Custom shaders are written once, without a #version line; the renderer adds "#version 330 core" or
// "#version 300 es" (plus default precisions) at run time. They see the built-in interface:
//   vertex inputs   a_position (0) vec3, a_normal (1) vec3, a_uv (2) vec2, a_color (3) vec4,
//                   i_model0..3 (4-7) vec4 columns of the model matrix, i_color (8) vec4,
//                   i_uvTransform (9) vec4 (scale xy, offset zw), i_normal0..2 (10-12) vec3
//   uniforms        u_viewProjection mat4, u_cameraPosition vec3, u_cameraForward vec3 (unit, the view
//                   axis), u_lightDirection vec3, u_lightColor vec3,
//                   u_ambient vec3, u_fogColor vec3, u_fog vec3 (enabled, start, end), u_lit float,
//                   u_alphaCutoff float (negative: none), u_texture sampler2D (unit 0)
//   output          o_color vec4 at location 0
// Skinned instances (MeshInstance::boneCount > 0) also feed a_joints (13) uvec4 and a_weights (14) vec4 from
// the mesh's skin, i_firstBone (15) uint, and the frame's bone palette as u_bones sampler2D (unit 1) with
// u_boneCount int; see Shaders::MeshFeature for its layout and kMeshVertex for the reading.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/HandlePool.h"
#include "engine/render/Frame.h"
#include "engine/render/FrameFences.h"
#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderStats.h"

namespace Engine::Render {

enum class GraphicsApi : uint8_t {
    None,        // null renderer
    OpenGL33,    // desktop OpenGL 3.3 core
    OpenGLES30,  // OpenGL ES 3.0
};

struct TextureSettings {
    bool linearFilter = true;
    bool mipmaps = true;
    bool repeat = true;  // false: clamp to edge (atlases, interface images)
};

class RenderBackend;

class Renderer {
public:
    /// A renderer that draws nothing; `screen` is the size it reports (cameras and 2D layout use it).
    static std::unique_ptr<Renderer> CreateNull(ScreenSize screen = {1280, 720});
    explicit Renderer(std::unique_ptr<RenderBackend> backend, ScreenSize nullScreen = {1280, 720});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    GraphicsApi Api() const;
    bool IsNull() const { return Api() == GraphicsApi::None; }

    /// Empty handle and an error line when the mesh is malformed.
    MeshHandle CreateMesh(const MeshData& mesh, std::string_view name = "mesh");
    void DestroyMesh(MeshHandle mesh);
    /// Local bounds, or nullptr for a null or stale handle (asking is no error).
    const Bounds* MeshBounds(MeshHandle mesh) const;

    /// Empty handle and an error line when the image is empty or inconsistent.
    TextureHandle CreateTexture(const Image& image, const TextureSettings& settings = {},
                                std::string_view name = "texture");
    /// Replaces the region at (x, y) (top-left origin) with `region`, which must have the texture's format.
    bool UpdateTexture(TextureHandle texture, int x, int y, const Image& region);
    void DestroyTexture(TextureHandle texture);
    /// Size of a texture; false for a null or stale handle (asking is no error).
    bool TextureSize(TextureHandle texture, int& width, int& height) const;

    /// Always returns a handle; when compiling or linking fails the error names the shader, the handle is not
    /// usable and draws that use it are skipped.
    ShaderHandle CreateShader(std::string_view name, std::string_view vertexBody,
                              std::string_view fragmentBody);
    bool ShaderUsable(ShaderHandle shader) const;
    void DestroyShader(ShaderHandle shader);

    /// Draws every camera in depth order, then the 2D quads. Null renderer: plans and counts only.
    void Render(const Frame& frame);
    /// After the frame is presented: fences it, first waiting while FrameFences::kDefaultMaxInFlight frames
    /// are still being drawn.
    void EndFrame();
    /// Frames handed to the GPU and not known to be finished (0 for the null renderer).
    int FramesInFlight() const { return _fences ? _fences->InFlight() : 0; }
    /// 0 lifts the limit (benchmarks measure what it saves).
    void SetMaxFramesInFlight(int frames) {
        if (_fences) _fences->SetMaxInFlight(frames);
    }
    const RenderStats& Stats() const { return _stats; }
    /// The last planned frame (culling and batching results), for tests and tools.
    const FramePlanner& Plan() const { return _planner; }
    PlanOptions& Planning() { return _planner.options; }

    /// Pixels of the frame last rendered (call before Window::Present), top row first. Empty when headless.
    Image ReadPixels();
    /// Writes the last rendered frame as a PNG. False and an error line on failure.
    bool SaveScreenshot(const std::filesystem::path& path);

    ScreenSize DrawableSize() const;
    /// The size a null renderer reports (no effect with a GPU).
    void SetNullScreenSize(ScreenSize screen) { _nullScreen = screen; }

    size_t MeshCount() const { return _meshes.Count(); }
    size_t TextureCount() const { return _textures.Count(); }

private:
    struct MeshRecord {
        Bounds bounds{};
        uint64_t gpu = 0;
    };
    struct TextureRecord {
        int width = 0, height = 0;
        PixelFormat format = PixelFormat::Rgba8;
        bool mipmaps = false;
        uint64_t gpu = 0;
    };
    struct ShaderRecord {
        std::string name;
        uint64_t gpu = 0;
        bool usable = false;
    };
    friend class ResourceResolver;

    std::unique_ptr<RenderBackend> _backend;
    std::unique_ptr<FrameFences> _fences;  // destroyed before the backend
    ScreenSize _nullScreen;
    HandlePool<MeshHandle, MeshRecord> _meshes;
    HandlePool<TextureHandle, TextureRecord> _textures;
    HandlePool<ShaderHandle, ShaderRecord> _shaders;
    TextureHandle _particleTexture{};
    FramePlanner _planner;
    RenderStats _stats;
    bool _warnedNullMesh = false;
    bool _warnedBadPalette = false;
};

}  // namespace Engine::Render
