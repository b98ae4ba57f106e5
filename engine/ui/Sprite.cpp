/*
 * Registers the sprite's fields with the reflection system under the keys its data assets use.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(Engine::UI::Sprite) {
    t.Field("texture", &Engine::UI::Sprite::texture);
    t.Field("rect", &Engine::UI::Sprite::rect);
    t.Field("border", &Engine::UI::Sprite::border);
    t.Field("pixelsPerUnit", &Engine::UI::Sprite::pixelsPerUnit);
}
