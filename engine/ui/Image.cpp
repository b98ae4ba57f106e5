/*
 * Turns a sprite, a colour and a fill setting into quads for the draw list. Draw resolves the
 * sprite to a texture, a uv area and a pixel size, fits the rectangle, then hands everything to
 * either the nine-slice or the fill geometry. A sprite that cannot be resolved leaves texture 0,
 * and the image is then a solid quad. SizeToSprite works the other way, setting the RectTransform
 * from the sprite's pixels.
 */
#include "engine/ui/Image.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Textures.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

ENGINE_ENUM(Engine::UI::FillMethod, {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial360", 3}})
ENGINE_ENUM(Engine::UI::FillOrigin, {{"Bottom", 0}, {"Right", 1}, {"Top", 2}, {"Left", 3}})

ENGINE_REGISTER(Engine::UI::Image) {
    using I = Engine::UI::Image;
    t.Field("sprite", &I::sprite);
    t.Field("fillMethod", &I::fillMethod);
    t.Field("fillOrigin", &I::fillOrigin);
    t.Field("fillClockwise", &I::fillClockwise);
    // Bound straight to the member, so a value written here bypasses the clamp in SetFillAmount;
    // Draw clamps it again before use.
    t.Field("fillAmount", &I::_fillAmount);
    t.Field("preserveAspect", &I::preserveAspect);
    t.Field("sliced", &I::sliced);
    t.Method("SetFillAmount", &I::SetFillAmount);
}

namespace Engine::UI {

namespace {

struct SpriteArea {
    TextureId texture = 0;
    Rect uv{0, 0, 1, 1};
    Vector2 pixels{0, 0};  // size of the area in texture pixels
    Vector2 textureSize{0, 0};
};

// Where the sprite lies in its texture; no texture when there is no sprite or it cannot be read.
SpriteArea Resolve(const Sprite* sprite, TextureLibrary& textures) {
    SpriteArea area;
    if (!sprite || sprite->texture.empty()) return area;
    const TextureId id = textures.Intern(sprite->texture);
    int w = 0, h = 0;
    if (!textures.Size(id, w, h) || w <= 0 || h <= 0) return area;
    area.texture = id;
    area.textureSize = {static_cast<float>(w), static_cast<float>(h)};
    const Vector4 r = sprite->rect;
    // A rect without a positive width and height means the whole texture, with uv left at 0..1.
    // Otherwise a rect of (32, 0, 16, 16) in a 64 by 32 texture gives uv (0.5, 0, 0.25, 0.5).
    if (r.z > 0 && r.w > 0) {
        area.uv = {r.x / area.textureSize.x, r.y / area.textureSize.y, r.z / area.textureSize.x,
                   r.w / area.textureSize.y};
        area.pixels = {r.z, r.w};
    } else {
        area.pixels = area.textureSize;
    }
    return area;
}

}  // namespace

void Image::SetFillAmount(float amount) {
    // std::clamp would let a NaN through, hence the finite test; infinity also becomes 0, not 1.
    _fillAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::SizeToSprite() {
    auto* rt = GetBehaviour<RectTransform>();
    if (!rt || !sprite) return;
    const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
    Vector2 pixels{sprite->rect.z, sprite->rect.w};
    if (pixels.x <= 0 || pixels.y <= 0) {
        // The whole texture: its size comes from the file.
        UiSystem* ui = UiSystem::Current();
        int w = 0, h = 0;
        if (!ui || !ui->Textures().Size(ui->Textures().Intern(sprite->texture), w, h)) return;
        pixels = {static_cast<float>(w), static_cast<float>(h)};
    }
    // A 64 by 32 sprite at 2 pixels per unit becomes 32 by 16 units.
    rt->SetSize(pixels / ppu);
}

void Image::Draw(DrawContext& context) {
    const SpriteArea area = Resolve(sprite, context.textures);
    DrawQuad style;
    style.source = area.texture ? QuadSource::Texture : QuadSource::Solid;
    style.texture = area.texture;
    style.color = FinalColor(context.alpha);
    style.clip = context.clip;
    if (style.color.a <= 0) return;

    Rect rect = context.pixelRect;
    if (preserveAspect && area.pixels.x > 0 && area.pixels.y > 0)
        rect = FitAspect(rect, area.pixels.x / area.pixels.y);

    const float amount = std::isfinite(_fillAmount) ? std::clamp(_fillAmount, 0.0f, 1.0f) : 0.0f;
    // A fill method takes precedence over slicing. The texture test also guarantees a non-zero
    // textureSize for the divisions below.
    if (fillMethod == FillMethod::None && sliced && sprite && area.texture && sprite->HasBorder()) {
        const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1;
        const Vector4 b = sprite->border;
        // Sprite pixels to units to screen pixels: a border of 10 at 2 sprite pixels per unit and
        // 3 screen pixels per unit is 15 wide.
        const Vector4 onScreen{b.x / ppu * context.pixelsPerUnit.x, b.y / ppu * context.pixelsPerUnit.y,
                               b.z / ppu * context.pixelsPerUnit.x, b.w / ppu * context.pixelsPerUnit.y};
        const Vector4 inUv{b.x / area.textureSize.x, b.y / area.textureSize.y, b.z / area.textureSize.x,
                           b.w / area.textureSize.y};
        AddSliced(style, rect, area.uv, onScreen, inUv, context.out);
        return;
    }
    AddFilled(style, rect, area.uv, fillMethod, fillOrigin, amount, fillClockwise, context.out);
}

}  // namespace Engine::UI
