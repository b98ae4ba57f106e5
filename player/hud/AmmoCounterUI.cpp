/*
 * Polls the equipped weapon and grenade count once a frame and rewrites two text widgets from
 * them. Nothing is cached between frames except the character reference, so a weapon swap needs no
 * notification. Each path through the frame ends in one call that writes both texts, which keeps
 * stale numbers from staying on screen.
 */
#include "player/hud/AmmoCounterUI.h"

#include "engine/core/ReflectImpl.h"
#include "engine/ui/Text.h"
#include "engine/weaponkit/KitInterfaces.h"
#include "engine/weaponkit/Weapon.h"
#include "player/hud/PlayerLookup.h"

#include <fmt/format.h>

ENGINE_REGISTER(AmmoCounterUI) {
    t.Field("_character", &AmmoCounterUI::_character)
        .Field("_ammoText", &AmmoCounterUI::_ammoText)
        .Field("_grenadeText", &AmmoCounterUI::_grenadeText)
        .Field("_color", &AmmoCounterUI::_color)
        .Field("_emptyColor", &AmmoCounterUI::_emptyColor);
}

// The sign of the reserve picks the format: 30 with 90 gives "30 / 90", 30 with -1 gives "30 / ∞",
// and a reserve of 0 is still printed as a number.
std::string AmmoCounterUI::AmmoText(int current, int reserve) {
    if (reserve < 0) return fmt::format("{} / \u221e", current);
    return fmt::format("{} / {}", current, reserve);
}

void AmmoCounterUI::OnFrame() {
    if (!_character) _character = MyHud::FindPlayerCharacter();
    const Engine::Kit::CharacterBehaviour* character = _character.Get();
    // With no character both texts are blanked, and the lookup runs again next frame.
    if (!character) {
        Show("", false, "");
        return;
    }
    const std::string grenades = fmt::format("{}", character->GetGrenadesCurrent());
    const Engine::Kit::InventoryBehaviour* inventory = character->GetInventory();
    const Engine::Kit::WeaponBehaviour* weapon = inventory ? inventory->GetEquipped() : nullptr;
    // Bare hands and melee weapons hold no rounds: nothing to count.
    if (!weapon || weapon->GetAmmunitionTotal() <= 0) {
        // Grenades belong to the character, not the weapon, so their count stays visible here.
        Show("", false, grenades);
        return;
    }
    const int current = weapon->GetAmmunitionCurrent();
    // Only the kit's own weapon keeps a reserve; any other counts as never running dry.
    const auto* kitWeapon = dynamic_cast<const Engine::Kit::Weapon*>(weapon);
    Show(AmmoText(current, kitWeapon ? kitWeapon->GetAmmunitionReserve() : -1), current <= 0, grenades);
}

// Either widget may be missing; the other is still updated.
void AmmoCounterUI::Show(const std::string& ammo, bool empty, const std::string& grenades) {
    if (Engine::UI::Text* text = _ammoText.Get()) {
        text->SetText(ammo);
        text->color = empty ? _emptyColor : _color;
    }
    if (Engine::UI::Text* text = _grenadeText.Get()) text->SetText(grenades);
}
