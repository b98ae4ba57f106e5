// The character's input: the "Player" map's actions, each phase handed to its handler.
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "player/character/Character.h"

#include <functional>
#include <string>

namespace {

using Engine::Input::Action;
using Engine::Input::ActionContext;

/// Calls `handle` for every phase of the action named `name` in the "Player" map while `self` is active.
void Bind(Character& self, std::string_view name, std::function<void(const ActionContext&)> handle) {
    // The map name is put in front, so "Fire" is looked up as "Player/Fire".
    Action* action = Engine::Input::FindAction(std::string("Player/") + std::string(name));
    if (!action) {
        Engine::Log::Error("Character: no input action \"Player/{}\"; it does nothing", name);
        return;
    }
    // The active check runs at each event, not at binding, so disabling the character silences its
    // input without unsubscribing. `handle` is captured by copy because it must outlive this call.
    auto gated = [&self, handle](const ActionContext& ctx) {
        if (self.IsActiveAndEnabled()) handle(ctx);
    };
    // One wrapper serves all three phases, leaving each handler to pick out the phases it needs.
    action->Started.Subscribe(&self, gated);
    action->Performed.Subscribe(&self, gated);
    action->Canceled.Subscribe(&self, gated);
}

}  // namespace

// Subscribes at most once, since a second round would run each handler twice per event. The bound
// mark is set only after an input system is found, so a call made without one does not block a
// later attempt.
void Character::BindInput() {
    if (_inputBound) return;
    if (!Engine::Input::InputSystem::Find()) {
        Engine::Log::Info("Character: no input system; the character takes no input");
        return;
    }
    _inputBound = true;
    // Adapts a member function taking only a phase to the context callback that Bind expects.
    auto phaseOnly = [this](void (Character::*handler)(Phase)) {
        return [this, handler](const ActionContext& ctx) { (this->*handler)(ctx.phase); };
    };
    Bind(*this, "Fire", phaseOnly(&Character::OnTryFire));
    Bind(*this, "Reload", phaseOnly(&Character::OnTryPlayReload));
    Bind(*this, "Inspect", phaseOnly(&Character::OnTryInspect));
    Bind(*this, "Aim", phaseOnly(&Character::OnTryAiming));
    Bind(*this, "Run", phaseOnly(&Character::OnTryRun));
    Bind(*this, "Holster", phaseOnly(&Character::OnTryHolster));
    Bind(*this, "ThrowGrenade", phaseOnly(&Character::OnTryThrowGrenade));
    Bind(*this, "Melee", phaseOnly(&Character::OnTryMelee));
    Bind(*this, "Jump", phaseOnly(&Character::OnTryJump));
    Bind(*this, "Crouch", phaseOnly(&Character::OnTryCrouch));
    Bind(*this, "LockCursor", phaseOnly(&Character::OnLockCursor));
    Bind(*this, "Tutorial", phaseOnly(&Character::OnUpdateTutorial));
    Bind(*this, "InventoryNext", [this](const ActionContext& ctx) {
        OnTryInventoryNext(ctx.phase, ctx.ReadValue<Engine::Vector2>());
    });
    // Action names count from 1 and slots from 0: "EquipSlot1" picks slot 0 and "EquipSlot5" slot
    // 4. `slot` is captured by value so that each callback keeps its own number.
    for (int slot = 0; slot < 5; ++slot)
        Bind(*this, "EquipSlot" + std::to_string(slot + 1),
             [this, slot](const ActionContext& ctx) { OnTryEquipSlot(ctx.phase, slot); });
    // Move and Look take the value in every phase, so a canceled event updates the axis too.
    Bind(*this, "Move", [this](const ActionContext& ctx) { OnMove(ctx.ReadValue<Engine::Vector2>()); });
    Bind(*this, "Look", [this](const ActionContext& ctx) { OnLook(ctx.ReadValue<Engine::Vector2>()); });
}

// Started and Canceled track the held button and restart the burst count; Performed handles what
// happens once per press. Automatic fire is left to OnFrame, which reads the held button.
void Character::OnTryFire(Phase phase) {
    if (!_cursorLocked) return;
    switch (phase) {
        case Phase::Started:
            _holdingButtonFire = true;
            _shotsFired = 0;
            break;
        case Phase::Canceled:
            _holdingButtonFire = false;
            _shotsFired = 0;
            break;
        case Phase::Performed: {
            Engine::Kit::WeaponBehaviour* weapon = _equippedWeapon.Get();
            if (!weapon || !CanPlayAnimationFire()) break;
            // A dry press is not held to the fire interval and applies to automatic weapons as
            // well.
            if (!weapon->HasAmmunition())
                FireEmpty();
            else if (!weapon->IsAutomatic()) {
                if (FireIntervalPassed()) Fire();
            } else
                _shotsFired = 0;  // held fire is handled each frame
            break;
        }
        default:
            break;
    }
}

void Character::OnTryPlayReload(Phase phase) {
    if (!_cursorLocked) return;
    if (phase == Phase::Performed && CanPlayAnimationReload()) PlayReloadAnimation();
}

void Character::OnTryInspect(Phase phase) {
    if (!_cursorLocked) return;
    if (phase == Phase::Performed && CanPlayAnimationInspect()) Inspect();
}

namespace {

/// Held: started sets, canceled clears. Toggled: performed flips.
void HoldOrToggle(bool hold, Engine::Input::ActionPhase phase, bool& holding) {
    using Phase = Engine::Input::ActionPhase;
    // In hold mode Performed is ignored, and in toggle mode Started and Canceled are, so a single
    // press never changes the state twice.
    if (hold) {
        if (phase == Phase::Started) holding = true;
        if (phase == Phase::Canceled) holding = false;
    } else if (phase == Phase::Performed) {
        holding = !holding;
    }
}

}  // namespace

void Character::OnTryAiming(Phase phase) {
    if (!_cursorLocked) return;
    HoldOrToggle(_holdToAim, phase, _holdingButtonAim);
}

void Character::OnTryRun(Phase phase) {
    if (!_cursorLocked) return;
    HoldOrToggle(_holdToRun, phase, _holdingButtonRun);
}

// A holstered weapon is drawn as early as Started, while a drawn one ignores Started and is put
// away on Performed. Without `_unholsteredOnStart`, the Performed of the drawing press would flip
// the weapon straight back.
void Character::OnTryHolster(Phase phase) {
    if (!_cursorLocked) return;
    if (!CanPlayAnimationHolster()) return;
    if (phase == Phase::Performed) {
        // A press starts and performs in one update: the press that just drew the weapon is done.
        if (_unholsteredOnStart) {
            _unholsteredOnStart = false;
            return;
        }
        SetHolstered(!_flags.holstered);
        // Raised for drawing as well as putting away; AnimationEndedHolster lowers it in both
        // cases.
        _flags.holstering = true;
    } else if (phase == Phase::Started && _flags.holstered) {
        SetHolstered(false);
        _flags.holstering = true;
        _unholsteredOnStart = true;
    }
}

void Character::OnTryThrowGrenade(Phase phase) {
    if (!_cursorLocked) return;
    if (phase == Phase::Performed && CanPlayAnimationGrenadeThrow()) PlayGrenadeThrow();
}

void Character::OnTryMelee(Phase phase) {
    if (!_cursorLocked) return;
    // Melee shares the firing rule, as inspecting does, so the flags that block a shot also block
    // a stab.
    if (phase == Phase::Performed && CanPlayAnimationMelee()) PlayMelee();
}

void Character::OnTryJump(Phase phase) {
    if (!_cursorLocked) return;
    // No action flag is consulted, so a reload or stab does not hold back the jump; the movement
    // behaviour handles the request.
    if (phase == Phase::Performed && _movementBehaviour) _movementBehaviour->Jump();
}

void Character::OnTryCrouch(Phase phase) {
    if (!_cursorLocked) return;
    if (phase == Phase::Performed && _movementBehaviour) _movementBehaviour->TryToggleCrouch();
}

void Character::OnTryInventoryNext(Phase phase, Engine::Vector2 value) {
    if (!_cursorLocked) return;
    if (phase != Phase::Performed || !_inventory) return;
    // Only a negative y goes back; zero counts as forward.
    const int candidate = value.y < 0 ? _inventory->GetLastIndex() : _inventory->GetNextIndex();
    // Choosing the slot already in hand does nothing, which spares a pointless holster and draw.
    if (candidate != _inventory->GetEquippedIndex() && CanChangeWeapon()) StartRoutine(Equip(candidate));
}

void Character::OnTryEquipSlot(Phase phase, int index) {
    if (!_cursorLocked) return;
    // Slots beyond the inventory are ignored: with three weapons, indices 3 and 4 do nothing. Only
    // the upper end is checked, so callers must pass an index of 0 or more.
    if (phase != Phase::Performed || !_inventory || index >= _inventory->GetCount()) return;
    if (index != _inventory->GetEquippedIndex() && CanChangeWeapon()) StartRoutine(Equip(index));
}

// Must not test `_cursorLocked` as most handlers do, or input once switched off could never be
// switched on again.
void Character::OnLockCursor(Phase phase) {
    // Only the input gate: the system pointer stays visible and free.
    if (phase == Phase::Performed) _cursorLocked = !_cursorLocked;
}

void Character::OnMove(Engine::Vector2 value) {
    // A closed gate writes zero instead of returning early, so the next event stops the movement
    // rather than leaving the last value in place.
    _axisMovement = _cursorLocked ? value : Engine::Vector2{0, 0};
}

void Character::OnLook(Engine::Vector2 value) {
    _axisLook = _cursorLocked ? value : Engine::Vector2{0, 0};
    // Scales the look only while aiming through a scope: with a multiplier of 0.5, (4, 2) becomes
    // (2, 1). The factor is applied as the event arrives, so a later change of aim affects only
    // the next event.
    if (_equippedWeapon && _equippedWeaponScope)
        _axisLook *= _flags.aiming ? _equippedWeaponScope->GetMultiplierMouseSensitivity() : 1.0f;
}

// Shown only while the button is held, and it works with the input gate closed too.
void Character::OnUpdateTutorial(Phase phase) {
    if (phase == Phase::Started) _tutorialTextVisible = true;
    if (phase == Phase::Canceled) _tutorialTextVisible = false;
}
