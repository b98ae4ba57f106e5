#pragma once
// A sprite: an area of a texture, authored as a data asset:
//
//     { "type": "Engine::UI::Sprite", "texture": "ui/buttons.png", "rect": [0, 0, 64, 64],
//       "border": [12, 12, 12, 12] }
//
// `rect` is x, y, width, height in texture pixels from the top-left corner (all zero: the whole texture).
// `border` is left, bottom, right, top in pixels: the parts that keep their size when the image is stretched.
#include "engine/core/DataAsset.h"
#include "engine/core/Math.h"

#include <string>

namespace Engine::UI {

class Sprite : public DataAsset {
    ENGINE_DATA_ASSET(Sprite, DataAsset)
public:
    std::string texture;
    Vector4 rect{0, 0, 0, 0};
    Vector4 border{0, 0, 0, 0};
    /// Texture pixels per canvas unit (for borders and native size).
    float pixelsPerUnit = 1;

    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace Engine::UI
