#pragma once
// Leans the camera or the item by the weapon's leaning curves, read at the animator's "Leaning Input".
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

namespace Engine::Animation {
class Animator;
}
namespace Engine::Kit {
class CharacterBehaviour;
class InventoryBehaviour;
}  // namespace Engine::Kit

class LeaningMotion : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(LeaningMotion, Engine::Kit::MotionBase)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

    Engine::Vector3 GetTargetLocation() const { return _springLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _springRotation.EndValue(); }

private:
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventoryBehaviour;
    Engine::Ref<Engine::Kit::CharacterBehaviour> _characterBehaviour;
    Engine::Ref<Engine::Animation::Animator> _characterAnimator;

    Engine::Kit::Spring _springLocation;
    Engine::Kit::Spring _springRotation;
    const Engine::Kit::CurveSet* _leaningCurves = nullptr;
    MotionReferenceReport _references;
};
