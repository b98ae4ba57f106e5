/*
 * Decides each frame whether the weapon is lowered, and keeps the answer for IsLowered to return.
 * The holder's state is tested first, then a single ray from the eye.
 */
#include "engine/weaponkit/LowerWeapon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/ReflectImpl.h"
#include "engine/physics/behaviours/Queries.h"
#include "engine/render/behaviours/SceneCamera.h"

ENGINE_REGISTER(Engine::Kit::LowerWeapon) {
    t.Count("distance", &Engine::Kit::LowerWeapon::_distance)
        .Field("layers", &Engine::Kit::LowerWeapon::_layers);
}

namespace Engine::Kit {

CharacterBehaviour* LowerWeapon::Character() const {
    // Looked up on first use and kept; while nothing is found, the search runs again on the next
    // call.
    if (!_character) _character = GetGameObject().GetBehaviourInParent<CharacterBehaviour>();
    return _character.Get();
}

void LowerWeapon::OnFrame() {
    const CharacterBehaviour* character = Character();
    // Returning here also skips the ray, so aiming raises the weapon even against a wall.
    if (character && (character->IsAiming() || character->IsHoldingButtonFire())) {
        _lowered = false;
        return;
    }
    const Render::SceneCamera* camera = character ? character->GetCameraWorld() : nullptr;
    const Transform& eye = camera ? camera->GetTransform() : GetTransform();
    Physics::LayerMask mask = Physics::AllLayers;
    if (!_layers.empty()) {
        // Starts from no layers and adds the named ones; a name without a layer index adds
        // nothing.
        mask = 0;
        for (const std::string& name : _layers)
            if (int layer = Layers::Index(name); layer >= 0) mask |= Physics::LayerBit(layer);
    }
    _lowered =
        Physics::Raycast(eye.Position(), eye.Forward(), _distance, mask, Physics::TriggerHandling::Ignore)
            .has_value();
}

}  // namespace Engine::Kit
