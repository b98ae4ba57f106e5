#pragma once
// Surface description of a mesh instance. A plain value: a renderer's own material instance is a copy.
#include "engine/core/Math.h"
#include "engine/render/Handles.h"

namespace Engine::Render {

enum class BlendMode : uint8_t {
    Opaque,      // writes depth, no blending
    Cutout,      // writes depth, discards texels whose alpha is below `alphaCutoff`
    AlphaBlend,  // drawn after opaque geometry, back to front, no depth write
    Additive,    // like AlphaBlend but adds colour (flames, glows)
};

struct Material {
    Color color{};
    TextureHandle mainTexture{};  // none: plain white
    Vector2 textureOffset{0.0f};  // added to uv after scaling
    Vector2 textureScale{1.0f};
    bool lit = true;  // directional light + ambient; unlit shows `color` x texture as is
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = 0.5f;  // Cutout only
    bool doubleSided = false;
    ShaderHandle shader{};  // none: the built-in shader

    bool IsTransparent() const { return blend == BlendMode::AlphaBlend || blend == BlendMode::Additive; }
};

}  // namespace Engine::Render
