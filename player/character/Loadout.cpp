/*
 * Answers what the player starts with by asking the map's weapon controller, unless Use has put
 * another source in front of it. Without a controller the weapon getters return null and
 * SetArmedState does nothing.
 */
#include "player/character/Loadout.h"

#include "engine/core/World.h"

#include "combat/WeaponController.h"

namespace Loadout {
namespace {

class WeaponControllerSource final : public Source {
public:
    bool IsUnarmedStartFeature() const override { return WeaponController::IsUnarmedStartFeature; }
    bool IsArmedOnSpawn() const override { return WeaponController::IsArmedOnSpawn; }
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
};

Source* g_override = nullptr;
// g_reset exists for its initializer, which registers the callback during static initialization;
// nothing reads the value.
[[maybe_unused]] const bool g_reset = Engine::ResetWithEachWorld([] { g_override = nullptr; });

}  // namespace

Source& Current() {
    static WeaponControllerSource controller;
    return g_override ? *g_override : controller;
}

void Use(Source* source) {
    // The pointer is only borrowed, so the source must stay alive while it is in use.
    g_override = source;
}

}  // namespace Loadout
