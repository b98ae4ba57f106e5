#pragma once
// Surface settings of mesh renderers. A MaterialAsset is shared by every renderer that names it:
//
//   {"type": "Engine::Render::MaterialAsset", "color": "#C8C8C8FF", "mainTexture":
//    "textures/floor.texture.json", "textureScale": [10, 10], "lit": true, "blend": "Opaque"}
//
// A renderer that changes its look at run time works on its own copy (MeshRenderer::GetMaterialInstance).
#include <optional>
#include <string_view>

#include "engine/core/DataAsset.h"
#include "engine/render/Material.h"

namespace Engine::Render {

class TextureAsset;

struct MaterialProperties {
    Color color{};
    const TextureAsset* mainTexture = nullptr;  // none: plain colour
    Vector2 textureOffset{0.0f};                // added to uv after scaling
    Vector2 textureScale{1.0f};
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    float alphaCutoff = 0.5f;  // Cutout only
    bool doubleSided = false;

    /// Sets a colour property by name. Every colour-property name this engine knows ("_Color", "_BaseColor",
    /// "_MainColor", "_TintColor", "color") sets the one colour; false for any other name.
    bool SetColor(std::string_view property, const Color& value);
    /// The colour a property name reads; nothing for an unknown name.
    std::optional<Color> GetColor(std::string_view property) const;
    static bool IsColorProperty(std::string_view property);
};

class MaterialAsset : public DataAsset, public MaterialProperties {
    ENGINE_DATA_ASSET(MaterialAsset, DataAsset)
public:
    const MaterialProperties& Properties() const { return *this; }
};

}  // namespace Engine::Render
