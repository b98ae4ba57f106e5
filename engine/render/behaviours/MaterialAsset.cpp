/*
 * Registers the material fields for loading and maps several colour names onto the single color
 * field. SetColor and GetColor both go through IsColorProperty, so a name that can be written can
 * also be read.
 */
#include "engine/render/behaviours/MaterialAsset.h"

#include <array>

#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/TextureAsset.h"

// Asset files spell blend modes with these strings; renaming one breaks the files that use it.
ENGINE_ENUM(Engine::Render::BlendMode, {{"Opaque", 0}, {"Cutout", 1}, {"AlphaBlend", 2}, {"Additive", 3}})

ENGINE_REGISTER(Engine::Render::MaterialAsset) {
    using M = Engine::Render::MaterialAsset;
    t.Field("color", &M::color)
        .Field("mainTexture", &M::mainTexture)
        .Field("textureOffset", &M::textureOffset)
        .Field("textureScale", &M::textureScale)
        .Field("lit", &M::lit)
        .Field("blend", &M::blend)
        .Field("alphaCutoff", &M::alphaCutoff)
        .Field("doubleSided", &M::doubleSided);
}

namespace Engine::Render {

// Matching is exact and case-sensitive: "color" and "Color" are both listed, but "COLOR" is
// rejected.
bool MaterialProperties::IsColorProperty(std::string_view property) {
    static constexpr std::array<std::string_view, 6> kNames = {"_Color",     "_BaseColor", "_MainColor",
                                                               "_TintColor", "color",      "Color"};
    for (std::string_view name : kNames)
        if (name == property) return true;
    return false;
}

bool MaterialProperties::SetColor(std::string_view property, const Color& value) {
    if (!IsColorProperty(property)) return false;
    color = value;
    return true;
}

// An empty result means an unknown name, which keeps it distinct from any real colour.
std::optional<Color> MaterialProperties::GetColor(std::string_view property) const {
    if (!IsColorProperty(property)) return std::nullopt;
    return color;
}

}  // namespace Engine::Render
