/*
 * Registers the attachments' authored fields and works out which attachments a weapon carries.
 * When the manager is created, it keeps each authored reference and fills the empty ones by
 * searching the weapon's children. The getters then return those stored references without
 * searching again, so an attachment added later isn't picked up by itself. Scopes also switch
 * their overlay object on and off with aiming.
 */
#include "engine/weaponkit/Attachments.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/ui/Sprite.h"

ENGINE_REGISTER(Engine::Kit::Scope) {
    using S = Engine::Kit::Scope;
    t.Field("sprite", &S::_sprite)
        .Field("multiplierMouseSensitivity", &S::_multiplierMouseSensitivity)
        .Field("multiplierSpread", &S::_multiplierSpread)
        .Field("multiplierSway", &S::_multiplierSway)
        .Field("offsetAimingLocation", &S::_offsetAimingLocation)
        .Field("offsetAimingRotation", &S::_offsetAimingRotation)
        .Field("scopeOverlay", &S::_scopeOverlay);
}
ENGINE_REGISTER(Engine::Kit::Magazine) {
    t.Field("sprite", &Engine::Kit::Magazine::_sprite);
}
ENGINE_REGISTER(Engine::Kit::Laser) {
    t.Field("sprite", &Engine::Kit::Laser::_sprite);
}
ENGINE_REGISTER(Engine::Kit::Grip) {
    t.Field("sprite", &Engine::Kit::Grip::_sprite);
}
ENGINE_REGISTER(Engine::Kit::Muzzle) {
    t.Field("sprite", &Engine::Kit::Muzzle::_sprite);
}
ENGINE_REGISTER(Engine::Kit::WeaponAttachmentManager) {
    using M = Engine::Kit::WeaponAttachmentManager;
    t.Field("scopeDefault", &M::_scopeDefault)
        .Field("scope", &M::_scope)
        .Field("magazine", &M::_magazine)
        .Field("laser", &M::_laser)
        .Field("grip", &M::_grip)
        .Field("muzzle", &M::_muzzle);
}

namespace Engine::Kit {

// A scope without an overlay, or whose overlay is gone, does nothing here.
void Scope::OnAim() {
    if (GameObject* overlay = _scopeOverlay.Get()) overlay->SetActive(true);
}

void Scope::OnAimStop() {
    if (GameObject* overlay = _scopeOverlay.Get()) overlay->SetActive(false);
}

namespace {

/// The first active T on the children of `root` (not on `root` itself), skipping `except`.
template <class T, class Base>
Base* FirstAmongChildren(const GameObject& root, const Base* except = nullptr) {
    // Children are searched in order, each with its whole subtree, so an earlier child wins over a
    // later one.
    for (size_t i = 0; i < root.ChildCount(); ++i)
        for (T* found : root.Child(i)->GetBehavioursInChildren<T>())
            if (found != except) return found;
    return nullptr;
}

}  // namespace

void WeaponAttachmentManager::OnCreate() {
    const GameObject& weapon = GetGameObject();
    // The default scope is skipped so that it can't hide a fitted one. With iron sights as the
    // first child and another scope as the second, the second is taken.
    if (!_scope) _scope = FirstAmongChildren<Scope, ScopeBehaviour>(weapon, _scopeDefault.Get());
    if (!_magazine) _magazine = FirstAmongChildren<Magazine, MagazineBehaviour>(weapon);
    // Laser, grip and muzzle are stored as the same base type, so only the first template argument
    // tells them apart.
    if (!_laser) _laser = FirstAmongChildren<Laser, AttachmentBehaviour>(weapon);
    if (!_grip) _grip = FirstAmongChildren<Grip, AttachmentBehaviour>(weapon);
    if (!_muzzle) _muzzle = FirstAmongChildren<Muzzle, AttachmentBehaviour>(weapon);
}

// Null when the weapon has neither a fitted scope nor a default one.
ScopeBehaviour* WeaponAttachmentManager::GetEquippedScope() const {
    if (ScopeBehaviour* scope = _scope.Get()) return scope;
    return _scopeDefault.Get();
}

}  // namespace Engine::Kit
