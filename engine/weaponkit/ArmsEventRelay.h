#pragma once
// Sits on the arms' animated object and hands the arms clips' events to the character above it: the
// animator calls event methods on its own object, while the character lives on the rig's root with the
// movement and the capsule.
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace Engine::Kit {

class CharacterBehaviour;

class ArmsEventRelay : public Behaviour {
    ENGINE_BEHAVIOUR(ArmsEventRelay, Behaviour)
public:
    /// The nearest character on this object or above it; looked up again once the cached one is gone.
    CharacterBehaviour* Target();

    void EjectCasing();
    void FillAmmunition(int amount);
    void Grenade();
    void SetActiveMagazine(int active);
    void AnimationEndedBolt();
    void AnimationEndedReload();
    void AnimationEndedGrenadeThrow();
    void AnimationEndedMelee();
    void AnimationEndedInspect();
    void AnimationEndedHolster();
    void SetSlideBack(int back);
    void SetActiveKnife(int active);

private:
    Ref<CharacterBehaviour> _target;
};

}  // namespace Engine::Kit
