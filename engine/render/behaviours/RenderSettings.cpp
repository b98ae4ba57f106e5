/*
 * Exposes ambient and fog values as data fields and keeps the component in the render world's list
 * while it is enabled; RenderWorld::BuildFrame reads the values from there, so a change shows in
 * the next frame built.
 */
#include "engine/render/behaviours/RenderSettings.h"

#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/RenderWorld.h"

ENGINE_REGISTER(Engine::Render::RenderSettings) {
    using S = Engine::Render::RenderSettings;
    t.Field("ambientColor", &S::ambientColor)
        .Field("ambientIntensity", &S::ambientIntensity)
        .Field("fogEnabled", &S::fogEnabled)
        .Field("fogColor", &S::fogColor)
        .Field("fogStart", &S::fogStart)
        .Field("fogEnd", &S::fogEnd);
}

namespace Engine::Render {

void RenderSettings::OnEnable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Add(*this);
}

void RenderSettings::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Remove(*this);
}

}  // namespace Engine::Render
