/*
 * Tints one object by giving its renderer a separate material instance at start and releasing that
 * instance on destruction.
 */
#include "frame/SetMaterialColor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/render/behaviours/MeshRenderer.h"

ENGINE_REGISTER(SetMaterialColor) {
    t.Field("_color", &SetMaterialColor::_color)
        .Field("_materialPropertyName", &SetMaterialColor::_materialPropertyName);
}

Engine::Render::MeshRenderer* SetMaterialColor::Renderer() {
    // Looked up on first use and again whenever the reference is empty.
    if (!_rend) _rend = GetGameObject().GetBehaviour<Engine::Render::MeshRenderer>();
    return _rend.Get();
}

void SetMaterialColor::OnStart() {
    Engine::Render::MeshRenderer* renderer = Renderer();
    if (!renderer) {
        Engine::Log::Warning("SetMaterialColor on '{}': no mesh renderer to colour", GetGameObject().Name());
        return;
    }
    // Taken before the colour is set, so the change lands on this object's instance. The non-null
    // pointer also tells OnDestroy that there is an instance to release.
    _mat = &renderer->GetMaterialInstance();
    if (!renderer->SetColor(_materialPropertyName, _color))
        Engine::Log::Warning("SetMaterialColor on '{}': the material has no colour '{}'",
                             GetGameObject().Name(), _materialPropertyName);
}

void SetMaterialColor::OnDestroy() {
    // The renderer may already be gone with the object; then its instance went with it.
    if (_mat && _rend) _rend->DestroyMaterialInstance();
    _mat = nullptr;
}
