#pragma once
// What the caller hands the renderer each frame. Fill it, call Renderer::Render, then Clear() and refill
// (Clear keeps the allocations). Nothing in it is kept after Render returns.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Particles.h"

namespace Engine::Render {

/// Layer bits: an object is drawn by a camera when (object.layers & camera.cullingMask) != 0.
inline constexpr uint32_t LayerBit(int layer) {
    return 1u << (layer & 31);
}

struct MeshInstance {
    MeshHandle mesh{};
    Material material{};
    Matrix4 transform{1.0f};  // local to world
    uint32_t layers = LayerBit(0);
    // Skinned meshes: the instance's bone matrices are Frame::bones[firstBone, firstBone + boneCount), in the
    // space of `transform`; vertex joint index i uses bone firstBone + i (clamped to the last bone of the
    // frame, so a mesh naming more joints than its palette has reads its neighbours' bones but never past the
    // end). boneCount 0: a rigid mesh. A rigid mesh given a palette follows its first bone. Culling
    // takes the mesh bounds through every bone, so bones may move the mesh anywhere.
    uint32_t firstBone = 0;
    uint32_t boneCount = 0;
};

/// A convex octagon around the visible part of a sprite's image, in image coordinates (0..1, u right, v down
/// from the top-left, as Sprite::uvRect). Drawing it instead of the whole quad skips the transparent
/// corners, which a software rasteriser would otherwise shade and throw away. See OutlineOf (Billboards.h).
struct SpriteOutline {
    std::array<Vector2, 8> points{};
    bool valid = false;  // false: draw the whole quad
};

/// A flat image that turns to face the camera (monsters, pickups).
struct Sprite {
    TextureHandle texture{};  // none: a plain coloured rectangle
    Vector3 position{0.0f};   // world position of the pivot
    Vector2 size{1.0f};       // metres
    Vector2 pivot{0.5f};      // 0..1 across the image, (0, 0) bottom-left; (0.5, 0) stands on its feet
    float rotation = 0.0f;    // degrees about the view axis
    Color color{};
    Vector4 uvRect{0, 0, 1, 1};  // (u, v, width, height) of the image region
    bool upright = false;        // turn about world y only, staying vertical
    BlendMode blend = BlendMode::Cutout;
    float alphaCutoff = 0.5f;
    uint32_t layers = LayerBit(0);
    SpriteOutline outline{};  // of the whole image; used only with the full uvRect
};

/// A polyline drawn as a camera-facing ribbon; u runs 0..1 along the whole line, v across it.
struct Line {
    std::vector<Vector3> points;  // in the space of `transform`
    Matrix4 transform{1.0f};
    float width = 0.1f;  // metres
    Color color{};
    TextureHandle texture{};
    Vector2 textureOffset{0.0f};  // scroll this to animate the texture along the line
    Vector2 textureScale{1.0f};
    BlendMode blend = BlendMode::AlphaBlend;
    uint32_t layers = LayerBit(0);
};

/// A particle buffer to draw as camera-facing quads. The span must stay valid until Render returns.
struct ParticleDraw {
    std::span<const Particle> particles;
    TextureHandle texture{};  // none: soft round dots
    BlendMode blend = BlendMode::AlphaBlend;
    uint32_t layers = LayerBit(0);
};

struct DirectionalLight {
    Vector3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
    Color color{};
    float intensity = 1.0f;
};

struct Fog {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    float start = 10.0f;  // distance from the camera, metres
    float end = 100.0f;
};

/// Axis-aligned rectangle; in screen space (ScreenQuad) pixels with (0, 0) at the top-left and y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// One quad of the 2D interface pass: pixels, top-left origin, drawn after every camera in list order.
struct ScreenQuad {
    Rect rect{};
    Rect uv{0, 0, 1, 1};      // image region (texture space, top-left origin)
    TextureHandle texture{};  // none: solid colour
    Color color{};
    Rect clip{0, 0, -1, -1};  // negative width: no clipping
};

struct Frame {
    std::vector<Camera> cameras;
    std::vector<MeshInstance> meshes;
    std::vector<Matrix4> bones;  // bone palettes of the skinned meshes (MeshInstance::firstBone)
    std::vector<Sprite> sprites;
    std::vector<Line> lines;
    std::vector<ParticleDraw> particles;
    DirectionalLight light{};
    Color ambientColor{};
    float ambientIntensity = 0.3f;
    Fog fog{};
    std::vector<ScreenQuad> screen;
    Color backgroundColor{0, 0, 0, 1};  // fills the screen when there is no camera

    void Clear() {
        cameras.clear();
        meshes.clear();
        bones.clear();
        sprites.clear();
        lines.clear();
        particles.clear();
        screen.clear();
    }
};

}  // namespace Engine::Render
