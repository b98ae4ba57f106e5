#pragma once
// A flat image at its object's position that always turns to face the camera (monsters, pickups).
//
//   {"type": "Engine::Render::SpriteRenderer", "texture": "textures/monster.texture.json",
//    "size": [2, 2], "pivot": [0.5, 0], "yAxisOnly": true, "blend": "Cutout"}
//
// The size is in metres, multiplied by the object's scale (x and y). The pivot is where the object's position
// lies on the image: (0, 0) bottom-left, (0.5, 0) standing on its feet. With `yAxisOnly` the image turns
// about the world's up axis only and stays upright.
#include "engine/render/Material.h"
#include "engine/render/behaviours/Visual.h"

namespace Engine::Render {

class TextureAsset;

class SpriteRenderer : public Visual {
    ENGINE_BEHAVIOUR(SpriteRenderer, Visual)
public:
    const TextureAsset* texture = nullptr;  // none: a plain coloured rectangle
    Vector2 size{1.0f};
    Color color{};
    Vector2 pivot{0.5f};
    bool yAxisOnly = false;
    float rotation = 0.0f;  // degrees about the view axis
    BlendMode blend = BlendMode::Cutout;
    float alphaCutoff = 0.5f;

    void SetTexture(const TextureAsset* image) { texture = image; }
    /// "_Color" and the other colour names set `color`.
    bool SetColor(std::string_view property, const Color& value) override;
    void AddToFrame(RenderWorld& world, Frame& frame) override;
};

}  // namespace Engine::Render
