#pragma once
// What the player is handed on each spawn: the battle map's base weapons, the bare-hands entry and the two
// switches of the unarmed-start variant. The battle map's weapon controller holds them; the player reads them
// only through here.
class WeaponInfo;

namespace Loadout {

class Source {
public:
    virtual ~Source() = default;
    virtual bool IsUnarmedStartFeature() const = 0;
    virtual bool IsArmedOnSpawn() const = 0;
    virtual void SetArmedState(bool isArmed) = 0;
    /// Null when the map offers none.
    virtual const WeaponInfo* GetRandomBaseWeapon() = 0;
    virtual const WeaponInfo* UnarmedWeapon() = 0;
};

/// The source in use: the one given to Use, else the map's weapon controller.
Source& Current();
/// Stands another source in (null: back to the weapon controller); cleared with each world.
void Use(Source* source);

}  // namespace Loadout
