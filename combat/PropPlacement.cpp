#include "combat/PropPlacement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

ENGINE_REGISTER(PropPlacement) {
    t.Field("_template", &PropPlacement::_template);
}

void PropPlacement::OnCreate() {
    if (!_template) {
        Engine::Log::Error("PropPlacement on \"{}\" has no _template; nothing is placed",
                           GetGameObject().Path());
        return;
    }
    // The template's root keeps its own local offset (normally none) under this object.
    Engine::World::Current()->Instantiate(*_template, &GetGameObject());
}
