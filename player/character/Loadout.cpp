#include "player/character/Loadout.h"

#include "engine/core/World.h"

// The weapon controller lives with the combat code; until a map carries one the player starts empty-handed.
#if __has_include("combat/WeaponController.h")
#include "combat/WeaponController.h"
#define LOADOUT_HAS_WEAPON_CONTROLLER 1
#else
#define LOADOUT_HAS_WEAPON_CONTROLLER 0
#endif

namespace Loadout {
namespace {

class WeaponControllerSource final : public Source {
public:
#if LOADOUT_HAS_WEAPON_CONTROLLER
    bool IsUnarmedStartFeature() const override {
        return WeaponController::IsUnarmedStartFeature();
    }
    bool IsArmedOnSpawn() const override {
        return WeaponController::IsArmedOnSpawn();
    }
    void SetArmedState(bool isArmed) override {
        if (WeaponController* c = WeaponController::Instance.Get()) c->SetArmedState(isArmed);
    }
    const WeaponInfo* GetRandomBaseWeapon() override {
        WeaponController* c = WeaponController::Instance.Get();
        return c ? c->GetRandomBaseWeapon() : nullptr;
    }
    const WeaponInfo* UnarmedWeapon() override {
        WeaponController* c = WeaponController::Instance.Get();
        return c ? c->UnarmedWeapon() : nullptr;
    }
#else
    bool IsUnarmedStartFeature() const override {
        return false;
    }
    bool IsArmedOnSpawn() const override {
        return false;
    }
    void SetArmedState(bool) override {}
    const WeaponInfo* GetRandomBaseWeapon() override {
        return nullptr;
    }
    const WeaponInfo* UnarmedWeapon() override {
        return nullptr;
    }
#endif
};

Source* g_override = nullptr;
[[maybe_unused]] const bool g_reset = Engine::ResetWithEachWorld([] { g_override = nullptr; });

}  // namespace

Source& Current() {
    static WeaponControllerSource controller;
    return g_override ? *g_override : controller;
}

void Use(Source* source) {
    g_override = source;
}

}  // namespace Loadout
