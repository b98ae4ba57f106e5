/*
 * Offers its colour, intensity and direction to the RenderWorld by adding itself when enabled and
 * removing itself when disabled; if no world is found, both steps are skipped.
 */
#include "engine/render/behaviours/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/RenderWorld.h"

ENGINE_REGISTER(Engine::Render::Light) {
    t.Field("color", &Engine::Render::Light::color).Field("intensity", &Engine::Render::Light::intensity);
}

namespace Engine::Render {

Vector3 Light::Direction() const {
    return GetTransform().Forward();
}

void Light::OnEnable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Add(*this);
}

void Light::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Remove(*this);
}

}  // namespace Engine::Render
