#pragma once
// Sways the camera or the item with the look and movement input: each input axis reads its curves from the
// stance's sway record, the equipped scope scales the sum, and one pair of springs chases it.
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionBase.h"
#include "engine/weaponkit/motion/Spring.h"
#include "player/motions/MotionSupport.h"

namespace Engine::Animation {
class Animator;
}
namespace Engine::Kit {
class CharacterBehaviour;
class FeelManager;
class InventoryBehaviour;
}  // namespace Engine::Kit

class SwayMotion : public Engine::Kit::MotionBase {
    ENGINE_BEHAVIOUR(SwayMotion, Engine::Kit::MotionBase)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

    Engine::Vector3 GetTargetLocation() const { return _springLocation.EndValue(); }
    Engine::Vector3 GetTargetEulerAngles() const { return _springRotation.EndValue(); }

private:
    Engine::Ref<Engine::Kit::FeelManager> _feelManager;
    Engine::Ref<Engine::Animation::Animator> _characterAnimator;
    Engine::Ref<Engine::Kit::InventoryBehaviour> _inventoryBehaviour;
    Engine::Ref<Engine::Kit::CharacterBehaviour> _characterBehaviour;

    Engine::Kit::Spring _springLocation;
    Engine::Kit::Spring _springRotation;
    const Engine::Kit::FeelState* _feelState = nullptr;
    MotionReferenceReport _references;
};
