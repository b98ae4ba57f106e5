/*
 * Turns drops in one tracked health into a vignette flash and a static event carrying the share
 * lost. Each frame compares the wanted health with the subscribed one and moves the handlers over
 * when they differ, so setting the reference is enough to retarget. Losses are measured against a
 * remembered health value, which must be kept current on heals and resets too.
 */
#include "player/hud/DamageFlashUI.h"

#include "combat/HealthController.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "player/hud/PlayerLookup.h"

#include <algorithm>

ENGINE_REGISTER(DamageFlashUI) {
    t.Field("_vignette", &DamageFlashUI::_vignette)
        .Field("_health", &DamageFlashUI::_health)
        .Count("_fadeTime", &DamageFlashUI::_fadeTime)
        .Field("_minAlpha", &DamageFlashUI::_minAlpha)
        .Field("_maxAlpha", &DamageFlashUI::_maxAlpha)
        .Count("_strongestAt", &DamageFlashUI::_strongestAt);
}

namespace {
// The event is static and outlives a world; clearing it keeps handlers of a previous world's
// objects from being called in the next.
[[maybe_unused]] const bool kEventsResetWithEachWorld =
    Engine::ResetWithEachWorld([] { DamageFlashUI::PlayerDamaged.Clear(); });
}  // namespace

void DamageFlashUI::OnFrame() {
    if (!_health)
        if (Engine::Kit::CharacterBehaviour* character = MyHud::FindPlayerCharacter())
            _health = MyHud::HealthOf(*character);
    if (_health.Get() != _subscribed.Get()) Track(_health.Get());
}

void DamageFlashUI::OnDisable() {
    // The fade goes first, as a running one would write its own alpha over the zero.
    _fade.Kill();
    SetAlpha(0);
}

// Detaches from the old health before attaching to the new, so one loss is never handled for two
// healths.
void DamageFlashUI::Track(HealthController* health) {
    if (HealthController* old = _subscribed.Get()) {
        old->HealthChangedEvent.Unsubscribe<&DamageFlashUI::HandleHealthChanged>(this);
        old->ResetEvent.Unsubscribe<&DamageFlashUI::HandleReset>(this);
    }
    _health = health;
    _subscribed = health;
    if (!health) return;
    // Taken before subscribing, so the first loss counts from the present health.
    _lastHp = health->Hp;
    health->HealthChangedEvent.Subscribe<&DamageFlashUI::HandleHealthChanged>(this);
    health->ResetEvent.Subscribe<&DamageFlashUI::HandleReset>(this);
}

// Blends linearly between the two alphas. With the default settings a loss of 0.25 is half of 0.5,
// giving 0.35 + 0.55 * 0.5 = 0.625; from 0.5 upward it stays at 0.9. A `_strongestAt` of zero or
// less makes each flash the strongest.
float DamageFlashUI::FlashAlpha(float fraction) const {
    const float strength = _strongestAt > 0 ? std::clamp(fraction / _strongestAt, 0.0f, 1.0f) : 1.0f;
    return _minAlpha + (_maxAlpha - _minAlpha) * strength;
}

void DamageFlashUI::HandleHealthChanged(float hp, float maxHp) {
    const float lost = _lastHp - hp;
    // Updated before the early return so heals move the baseline: 50 healed to 80, then hit to 70,
    // counts as a loss of 10, not as a gain.
    _lastHp = hp;
    if (lost <= 0 || maxHp <= 0) return;
    const float fraction = std::min(lost / maxHp, 1.0f);
    // A second hit while the first still shows never dims the flash.
    const float from = std::max(Alpha(), FlashAlpha(fraction));
    // Two fades must not drive the same alpha, so the old one ends before the new one starts.
    _fade.Kill();
    SetAlpha(from);
    _fade =
        Engine::Tween::Value<float>(from, 0.0f, _fadeTime, [this](float a) { SetAlpha(a); }).BindTo(*this);
    PlayerDamaged.Raise(fraction);
}

// Moves the baseline without flashing, so a reset to a lower value is not taken for a hit.
void DamageFlashUI::HandleReset() {
    if (const HealthController* health = _subscribed.Get()) _lastHp = health->Hp;
}

float DamageFlashUI::Alpha() const {
    const Engine::UI::Image* vignette = _vignette.Get();
    return vignette ? vignette->color.a : 0;
}

void DamageFlashUI::SetAlpha(float alpha) {
    if (Engine::UI::Image* vignette = _vignette.Get()) vignette->color.a = alpha;
}
