/*
 * Lets code that aims at points drive a weapon that wants a Transform: FireAt moves a marker
 * object to the point and hands the marker to the weapon.
 */
#include "npc/allies/AllyGun.h"

#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_REGISTER(MyNpc::AllyGun) {
    t.Field("_weapon", &MyNpc::AllyGun::_weapon);
}

namespace MyNpc {

MyWeapon::Weapon* AllyGun::Gun() {
    if (!_weapon) _weapon = GetGameObject().GetBehaviourInChildren<MyWeapon::Weapon>();
    if (!_weapon && !_reportedNoGun) {
        _reportedNoGun = true;
        Engine::Log::Error("AllyGun on \"{}\" has no MyWeapon::Weapon; it cannot fire",
                           GetGameObject().Path());
    }
    return _weapon.Get();
}

void AllyGun::FireAt(const Engine::Vector3& point) {
    MyWeapon::Weapon* gun = Gun();
    if (!gun) return;
    // One marker is made and reused, so a call during a burst still moves the burst's aim.
    if (!_marker) _marker = Engine::GameObject::Create(GetGameObject().Name() + " Aim");
    _marker->GetTransform().SetPosition(point);
    gun->Attack(&_marker->GetTransform());  // ignored mid-burst and while cooling down
}

bool AllyGun::IsBusy() const {
    // Reads the stored gun without searching; until one is known the ally counts as not busy.
    const MyWeapon::Weapon* gun = _weapon.Get();
    return gun && !gun->IsReady();
}

void AllyGun::StopFiring() {
    if (MyWeapon::Weapon* gun = _weapon.Get(); gun && !gun->IsReady()) gun->ForceStop();
}

void AllyGun::OnDestroy() {
    // As a root object, the marker would otherwise outlive the ally.
    if (Engine::GameObject* marker = _marker.Get()) Engine::World::Current()->Destroy(marker);
}

}  // namespace MyNpc
