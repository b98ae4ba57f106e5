#pragma once
// Kicks the camera or the item by the weapon's recoil curves, keyed by the shot number of the current burst
// (the character counts it and starts again at 0 when fire is pressed or released).
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

namespace Engine::Kit {
class CharacterBehaviour;
class InventoryBehaviour;
}  // namespace Engine::Kit

class RecoilMotion : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(RecoilMotion, Engine::Kit::MotionBase)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

    Engine::Vector3 GetTargetLocation() const { return _recoilSpringLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _recoilSpringRotation.EndValue(); }

private:
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventoryBehaviour;
    Engine::Ref<Engine::Kit::CharacterBehaviour> _characterBehaviour;

    Engine::Kit::Spring _recoilSpringLocation;
    Engine::Kit::Spring _recoilSpringRotation;
    const Engine::Kit::CurveSet* _recoilCurves = nullptr;
    MotionReferenceReport _references;
};
