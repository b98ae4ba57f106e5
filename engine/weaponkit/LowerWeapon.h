#pragma once
// Lowers the weapon while something stands right in front of the player: a short ray from the world camera
// along its forward axis (the character's camera, else this object) against the authored layers. A character
// that aims or holds fire keeps the weapon up.
#include "engine/core/Object.h"
#include "engine/weaponkit/KitInterfaces.h"

#include <string>
#include <vector>

namespace Engine::Kit {

class LowerWeapon : public LowerWeaponBehaviour {
    ENGINE_BEHAVIOUR(LowerWeapon, LowerWeaponBehaviour)
public:
    void OnFrame() override;
    bool IsLowered() const override { return _lowered; }

private:
    CharacterBehaviour* Character() const;

    float _distance = 0.8f;
    /// Layers that lower the weapon (names; none: every layer).
    std::vector<std::string> _layers;

    mutable Ref<CharacterBehaviour> _character;
    bool _lowered = false;
};

}  // namespace Engine::Kit
