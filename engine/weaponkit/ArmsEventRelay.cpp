/*
 * Forwards animation events, unchanged, from the object that receives them to a character on it or
 * above it. Each event method expands the same macro, which asks Target() for the character and
 * calls the method of the same name there. Without a character the event is dropped and an error
 * is logged, so a badly assembled rig shows up in the log.
 */
#include "engine/weaponkit/ArmsEventRelay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/weaponkit/KitInterfaces.h"

// The event methods are registered under their string names, so renaming a method here also
// changes the name by which it is found.
ENGINE_REGISTER(Engine::Kit::ArmsEventRelay) {
    using R = Engine::Kit::ArmsEventRelay;
    t.Method("EjectCasing", &R::EjectCasing)
        .Method("FillAmmunition", &R::FillAmmunition)
        .Method("Grenade", &R::Grenade)
        .Method("SetActiveMagazine", &R::SetActiveMagazine)
        .Method("AnimationEndedBolt", &R::AnimationEndedBolt)
        .Method("AnimationEndedReload", &R::AnimationEndedReload)
        .Method("AnimationEndedGrenadeThrow", &R::AnimationEndedGrenadeThrow)
        .Method("AnimationEndedMelee", &R::AnimationEndedMelee)
        .Method("AnimationEndedInspect", &R::AnimationEndedInspect)
        .Method("AnimationEndedHolster", &R::AnimationEndedHolster)
        .Method("SetSlideBack", &R::SetSlideBack)
        .Method("SetActiveKnife", &R::SetActiveKnife);
}

namespace Engine::Kit {

CharacterBehaviour* ArmsEventRelay::Target() {
    // The parent search runs only while the cached reference is empty, so a failed search is
    // repeated at the next event.
    if (!_target) _target = GetGameObject().GetBehaviourInParent<CharacterBehaviour>();
    return _target.Get();
}

// The call is made on the character, not on this relay, so the matching names don't recurse. The
// macro ends without a semicolon because each use supplies it, and it works only inside members of
// this class, as it needs Target() and GetGameObject().
#define RELAY(call)                       \
    if (CharacterBehaviour* c = Target()) \
        c->call;                          \
    else                                  \
        Log::Error("{}: arms event without a character above it", GetGameObject().Name())

void ArmsEventRelay::EjectCasing() {
    RELAY(EjectCasing());
}
void ArmsEventRelay::FillAmmunition(int amount) {
    RELAY(FillAmmunition(amount));
}
void ArmsEventRelay::Grenade() {
    RELAY(Grenade());
}
void ArmsEventRelay::SetActiveMagazine(int active) {
    RELAY(SetActiveMagazine(active));
}
void ArmsEventRelay::AnimationEndedBolt() {
    RELAY(AnimationEndedBolt());
}
void ArmsEventRelay::AnimationEndedReload() {
    RELAY(AnimationEndedReload());
}
void ArmsEventRelay::AnimationEndedGrenadeThrow() {
    RELAY(AnimationEndedGrenadeThrow());
}
void ArmsEventRelay::AnimationEndedMelee() {
    RELAY(AnimationEndedMelee());
}
void ArmsEventRelay::AnimationEndedInspect() {
    RELAY(AnimationEndedInspect());
}
void ArmsEventRelay::AnimationEndedHolster() {
    RELAY(AnimationEndedHolster());
}
void ArmsEventRelay::SetSlideBack(int back) {
    RELAY(SetSlideBack(back));
}
void ArmsEventRelay::SetActiveKnife(int active) {
    RELAY(SetActiveKnife(active));
}

#undef RELAY

}  // namespace Engine::Kit
