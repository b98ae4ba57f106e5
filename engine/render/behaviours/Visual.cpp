/*
 * Keeps a visual listed with the render world while it is enabled.
 */
#include "engine/render/behaviours/Visual.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/Frame.h"
#include "engine/render/behaviours/RenderWorld.h"

ENGINE_REGISTER(Engine::Render::Visual) {}

namespace Engine::Render {

uint32_t Visual::LayerBits() const {
    // Read from the object on each call, so a changed layer needs no notice to the visual.
    return LayerBit(GetGameObject().Layer());
}

void Visual::OnEnable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Add(*this);
}

void Visual::OnDisable() {
    if (RenderWorld* world = RenderWorld::Find()) world->Remove(*this);
}

}  // namespace Engine::Render
