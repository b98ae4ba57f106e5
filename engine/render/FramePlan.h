#pragma once
// Turns a Frame into per-camera lists of draw calls: layer and frustum culling, opaque geometry grouped by
// state so one instanced call draws every copy of a mesh, transparent geometry sorted back to front, and
// camera-facing geometry built for each camera. Pure CPU work shared by every renderer backend. Skinned
// instances are culled by their mesh bounds carried through every bone, and instanced like rigid ones: each
// instance names its own palette. An instance whose palette lies outside Frame::bones, or that has more
// than kMaxSkinJoints bones, is skipped.
#include <functional>
#include <vector>

#include "engine/render/Billboards.h"
#include "engine/render/Frustum.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ScreenBatch.h"

namespace Engine::Render {

/// Per-instance data of an instanced draw, laid out as the shaders read it.
struct InstanceData {
    Matrix4 model{1.0f};
    glm::mat3 normal{1.0f};
    Color color{};
    Vector4 uvTransform{1, 1, 0, 0};  // scale xy, offset zw
    uint32_t firstBone = 0;           // skinned draws: the instance's palette in Frame::bones
};

struct DrawCall {
    bool dynamic = false;  // geometry from the pass's stream (indices) or an instanced mesh (instances)
    MeshHandle mesh{};
    uint32_t first = 0;
    uint32_t count = 0;
    TextureHandle texture{};
    ShaderHandle shader{};
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = -1.0f;  // negative: no cutout
    bool lit = false;
    bool doubleSided = false;
    bool skinned = false;  // instances carry a bone palette (InstanceData::firstBone)
};

struct CameraPass {
    uint32_t cameraIndex = 0;  // into Frame::cameras
    Camera camera{};
    PixelRect rect{};
    Matrix4 viewProjection{1.0f};
    ViewBasis basis{};
    Frustum frustum{};
    std::vector<InstanceData> instances;
    GeometryStream geometry;
    std::vector<DrawCall> opaque;       // opaque and cutout, grouped by state
    std::vector<DrawCall> transparent;  // farthest first
};

struct PlanResources {
    std::function<const Bounds*(MeshHandle)> meshBounds;  // nullptr: no such mesh
    std::function<bool(ShaderHandle)> shaderUsable;       // called for non-empty handles only
    TextureHandle particleTexture{};                      // used by particle draws without a texture
};

/// How camera-facing cutout geometry is ordered and shaped; the defaults keep a software rasteriser's fill
/// low for crowds of sprites.
struct PlanOptions {
    // Cutout sprites, lines and particles are drawn in depth slices this deep (metres, nearest first),
    // grouped by texture within a slice: the depth test then rejects most of what a crowd's front row hides,
    // for a few draw calls per slice. Infinite: one group per texture, in no depth order.
    float spriteDepthSlice = 2.0f;
    bool spriteOutlines = true;  // draw a sprite's outline (Sprite::outline) rather than its whole quad
    // Built-in meshes drawn with the per-pixel reference program (Shaders::kReferenceMeshFragment) instead
    // of the per-vertex programs, for tests and benchmarks that compare the two.
    bool referenceShading = false;
};

class FramePlanner {
public:
    PlanOptions options;

    /// Plans `frame` for a screen of this size; fills `stats` (draw calls are the planned ones).
    void Build(const Frame& frame, ScreenSize screen, const PlanResources& resources, RenderStats& stats);

    std::span<const CameraPass> Passes() const { return {_passes.data(), _passCount}; }
    const ScreenGeometry& Screen() const { return _screen; }
    /// Mesh handles that were asked for but do not exist (each once).
    const std::vector<MeshHandle>& MissingMeshes() const { return _missing; }
    /// Skinned instances skipped for a palette outside Frame::bones or too many bones.
    int BadPalettes() const { return _badPalettes; }

private:
    struct Item {
        float distance;
        uint8_t kind;  // 0 mesh, 1 sprite, 2 line, 3 particles
        uint32_t index;
    };
    void PlanPass(CameraPass& pass, const Frame& frame, const PlanResources& resources, RenderStats& stats);
    void EmitOpaqueMeshes(CameraPass& pass, const Frame& frame);
    void EmitItems(CameraPass& pass, const Frame& frame, const PlanResources& resources,
                   std::vector<Item>& items, std::vector<DrawCall>& calls, RenderStats& stats);

    std::vector<CameraPass> _passes;
    size_t _passCount = 0;
    ScreenGeometry _screen;
    std::vector<MeshHandle> _missing;
    int _badPalettes = 0;
    std::vector<uint32_t> _opaqueMeshes;
    std::vector<Item> _opaqueItems;
    std::vector<Item> _transparentItems;
    std::vector<uint32_t> _scratch;
    std::vector<uint8_t> _usable;
    std::vector<Bounds> _worldBounds;
};

}  // namespace Engine::Render
