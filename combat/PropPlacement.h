#pragma once
// A prop of a map placed from its template: on creation the template is made as this object's child where
// it stands, so every copy in every map is the one authored template.
#include "engine/core/Behaviour.h"

namespace Engine {
class Template;
}

class PropPlacement : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PropPlacement, Engine::Behaviour)
public:
    void OnCreate() override;

private:
    Engine::Template* _template = nullptr;
};
