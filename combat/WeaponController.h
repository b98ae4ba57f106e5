#pragma once
// The battle map's list of the weapons a player may start with, the bare-hands entry, and the two switches
// of how the player spawns (unarmed start; armed once after a rewarded offer).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <vector>

class WeaponInfo;

class WeaponController : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(WeaponController, Engine::Behaviour)
public:
    static inline Engine::Ref<WeaponController> Instance;
    /// Selects the unarmed-start variant; nothing sets it yet.
    static inline bool IsUnarmedStartFeature = false;
    /// The next spawn is armed (set by the rewarded weapon panels, cleared after one armed spawn).
    static inline bool IsArmedOnSpawn = false;

    void OnCreate() override;
    /// A uniformly random base weapon; null when none is listed.
    const WeaponInfo* GetRandomBaseWeapon() const;
    const WeaponInfo* UnarmedWeapon() const { return _unarmedWeapon; }
    void SetArmedState(bool isArmed) { IsArmedOnSpawn = isArmed; }

private:
    std::vector<const WeaponInfo*> _baseWeapons;
    const WeaponInfo* _unarmedWeapon = nullptr;
};
