#pragma once
// Gives its renderer a material of its own in one colour, so one object can be tinted apart from the rest.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace Engine::Render {
class MeshRenderer;
struct MaterialProperties;
}  // namespace Engine::Render

class SetMaterialColor : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SetMaterialColor, Engine::Behaviour)
public:
    void OnStart() override;
    void OnDestroy() override;

private:
    Engine::Render::MeshRenderer* Renderer();

    Engine::Color _color{1, 1, 1, 1};
    std::string _materialPropertyName = "_Color";
    Engine::Ref<Engine::Render::MeshRenderer> _rend;
    Engine::Render::MaterialProperties* _mat = nullptr;
};
