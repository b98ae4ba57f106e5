#pragma once
// The GPU side of a Renderer. Objects are named by backend ids (0: failed), the keys of the backend's own
// handles (Handle::Key); the Renderer keeps the handles the game sees.
#include <chrono>
#include <cstdint>
#include <string_view>

#include "engine/render/FramePlan.h"
#include "engine/render/Image.h"

namespace Engine::Render {

enum class GraphicsApi : uint8_t;
struct TextureSettings;

/// Maps the handles a planned frame uses to backend ids (0 when unknown or unusable).
class ResourceIds {
public:
    virtual ~ResourceIds() = default;
    virtual uint64_t Mesh(MeshHandle mesh) const = 0;
    virtual uint64_t Texture(TextureHandle texture) const = 0;
    virtual uint64_t Shader(ShaderHandle shader) const = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual GraphicsApi Api() const = 0;
    virtual ScreenSize DrawableSize() const = 0;

    virtual uint64_t CreateMesh(const MeshData& mesh) = 0;
    virtual void DestroyMesh(uint64_t id) = 0;
    virtual uint64_t CreateTexture(const Image& image, const TextureSettings& settings) = 0;
    virtual bool UpdateTexture(uint64_t id, int x, int y, const Image& region, bool mipmaps) = 0;
    virtual void DestroyTexture(uint64_t id) = 0;
    /// Logs compile and link errors with the name; 0 on failure.
    virtual uint64_t CreateProgram(std::string_view name, std::string_view vertexBody,
                                   std::string_view fragmentBody) = 0;
    virtual void DestroyProgram(uint64_t id) = 0;

    /// Draws a planned frame; adds the draw calls it issued and the ones it had to skip to `stats`.
    virtual void Draw(const Frame& frame, const FramePlanner& plan, const ResourceIds& ids,
                      RenderStats& stats) = 0;
    virtual Image ReadPixels() = 0;

    /// Marks the end of the commands issued so far; 0 when the backend has no fences.
    virtual uint64_t InsertFence() { return 0; }
    /// Waits up to `timeout` (zero: only asks) for the GPU to pass the fence; true once it has.
    virtual bool WaitFence(uint64_t /*fence*/, std::chrono::nanoseconds /*timeout*/) { return true; }
    virtual void DeleteFence(uint64_t /*fence*/) {}
};

}  // namespace Engine::Render
