/*
 * Copies the sprite's fields and its object's world pose into a new Sprite entry whenever the
 * render world asks for it. Nothing is kept between frames, so changes to the fields show in the
 * next frame built.
 */
#include "engine/render/behaviours/SpriteRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/Frame.h"
#include "engine/render/behaviours/MaterialAsset.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/render/behaviours/TextureAsset.h"

ENGINE_REGISTER(Engine::Render::SpriteRenderer) {
    using S = Engine::Render::SpriteRenderer;
    t.Field("texture", &S::texture)
        .Field("size", &S::size)
        .Field("color", &S::color)
        .Field("pivot", &S::pivot)
        .Field("yAxisOnly", &S::yAxisOnly)
        .Field("rotation", &S::rotation)
        .Field("blend", &S::blend)
        .Field("alphaCutoff", &S::alphaCutoff);
}

namespace Engine::Render {

// Every recognised colour name sets the same single colour; an unknown name leaves it as it was.
bool SpriteRenderer::SetColor(std::string_view property, const Color& value) {
    if (!MaterialProperties::IsColorProperty(property)) return false;
    color = value;
    return true;
}

void SpriteRenderer::AddToFrame(RenderWorld& world, Frame& frame) {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    Sprite s;
    // Also fills the outline of the visible pixels in the same entry.
    s.texture = world.SpriteTextureFor(texture, s.outline);
    s.position = t.Position();
    // Absolute values keep a mirrored object's size positive: size (2, 2) at scale (-1.5, 1) gives
    // 3 x 2.
    s.size = size * Vector2(std::abs(scale.x), std::abs(scale.y));
    s.pivot = pivot;
    s.rotation = rotation;
    s.color = color;
    s.upright = yAxisOnly;
    s.blend = blend;
    s.alphaCutoff = alphaCutoff;
    s.layers = LayerBits();
    frame.sprites.push_back(s);
}

}  // namespace Engine::Render
