#pragma once
// Which actions the first-person character may start, from the action flags it holds. Plain functions over a
// plain record, so the rules read as one table and can be checked on their own.

namespace CharacterRules {

/// The action states; each is set by the call that starts the action and cleared by its animation's end.
struct ActionFlags {
    bool holstered = false;
    bool holstering = false;
    bool meleeing = false;
    bool throwingGrenade = false;
    bool reloading = false;
    bool bolting = false;
    bool inspecting = false;
    bool aiming = false;
};

/// Busy with something that keeps the hands: melee, grenade, reload, bolt or inspect.
inline bool HandsBusy(const ActionFlags& f) {
    return f.meleeing || f.throwingGrenade || f.reloading || f.bolting || f.inspecting;
}

/// Fire, melee and inspect share one rule.
inline bool CanFire(const ActionFlags& f) {
    return !f.holstered && !f.holstering && !HandsBusy(f);
}

inline bool CanReload(const ActionFlags& f, bool weaponFull, bool canReloadWhenFull) {
    if (HandsBusy(f)) return false;
    return !(weaponFull && !canReloadWhenFull);
}

inline bool CanThrowGrenade(const ActionFlags& f, bool unlimited, int grenadeCount) {
    return CanFire(f) && (unlimited || grenadeCount != 0);
}

inline bool CanHolster(const ActionFlags& f) {
    return !HandsBusy(f);
}

inline bool CanChangeWeapon(const ActionFlags& f) {
    return !f.holstering && !HandsBusy(f);
}

inline bool CanAim(const ActionFlags& f, bool canReloadAimed) {
    if (f.holstered || f.inspecting || f.meleeing || f.throwingGrenade || f.holstering) return false;
    return !(f.reloading && !canReloadAimed);
}

/// Movement is the stick or keys: y forward, x sideways.
struct RunInput {
    bool crouching = false;
    bool holdingFire = false;
    bool hasAmmunition = false;
    float moveX = 0;
    float moveY = 0;
};

inline bool CanRun(const ActionFlags& f, const RunInput& in) {
    if (f.inspecting || f.bolting || in.crouching || f.meleeing || f.throwingGrenade || f.reloading ||
        f.aiming)
        return false;
    if (in.holdingFire && in.hasAmmunition) return false;
    const float sideways = in.moveX < 0 ? -in.moveX : in.moveX;
    const bool fullySideways = sideways >= 1.0f - 0.01f && sideways <= 1.0f + 0.01f;
    return in.moveY > 0 && !fullySideways;
}

}  // namespace CharacterRules
