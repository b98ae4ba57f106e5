#pragma once
// Moves the item out of the way while the weapon is lowered (something right in front of it), by the
// equipped weapon's lowering offsets.
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

namespace Engine::Kit {
class CharacterBehaviour;
class InventoryBehaviour;
class LowerWeaponBehaviour;
}  // namespace Engine::Kit

class LoweredMotion : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(LoweredMotion, Engine::Kit::MotionBase)
public:
    LoweredMotion() { _motionType = Engine::Kit::MotionType::Item; }

    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

    Engine::Vector3 GetTargetLocation() const { return _loweredSpringLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _loweredSpringRotation.EndValue(); }

private:
    Engine::Ref<Engine::Kit::LowerWeaponBehaviour> _lowerWeapon;
    Engine::Ref<Engine::Kit::CharacterBehaviour> _characterBehaviour;
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventoryBehaviour;

    Engine::Kit::Spring _loweredSpringLocation;
    Engine::Kit::Spring _loweredSpringRotation;
    const Engine::Kit::LowerData* _lowerData = nullptr;
    MotionReferenceReport _references;
    MotionReferenceReport _dataReport;
    bool _referencesPresent = false;
};
