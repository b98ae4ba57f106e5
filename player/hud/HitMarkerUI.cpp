/*
 * Listens for damage dealt by the player and shows an image for a short countdown. The time left
 * is the single state: a hit sets it, each frame runs it down, and reaching zero hides the image.
 * The subscription lasts exactly as long as the behaviour is enabled.
 */
#include "player/hud/HitMarkerUI.h"

#include "combat/PlayerHits.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"

ENGINE_REGISTER(HitMarkerUI) {
    t.Field("_marker", &HitMarkerUI::_marker)
        .Count("_showTime", &HitMarkerUI::_showTime)
        .Field("_hitColor", &HitMarkerUI::_hitColor)
        .Field("_killColor", &HitMarkerUI::_killColor)
        .Count("_killScale", &HitMarkerUI::_killScale);
}

void HitMarkerUI::OnEnable() {
    MyCombat::PlayerDamageDealtEvent.Subscribe<&HitMarkerUI::HandleDamageDealt>(this);
    // Starts hidden whatever state the image was authored in.
    Hide();
}

void HitMarkerUI::OnDisable() {
    MyCombat::PlayerDamageDealtEvent.Unsubscribe<&HitMarkerUI::HandleDamageDealt>(this);
    Hide();
}

void HitMarkerUI::HandleDamageDealt(DamageHandler*, bool killed) {
    ShowHit(killed);
}

void HitMarkerUI::ShowHit(bool killed) {
    Engine::UI::Image* marker = _marker.Get();
    // Leaves the timer untouched, so nothing counts as showing without an image.
    if (!marker) return;
    // Restarts rather than adds up: a second hit 0.1 s after the first still gets the full 0.15 s
    // by default.
    _timeLeft = _showTime;
    marker->color = killed ? _killColor : _hitColor;
    // Written for plain hits as well, or the size of an earlier kill would carry over.
    const float scale = killed ? _killScale : 1.0f;
    marker->GetTransform().SetLocalScale({scale, scale, 1});
    marker->GetGameObject().SetActive(true);
}

void HitMarkerUI::OnFrame() {
    if (_timeLeft <= 0) return;
    // Real time: a pause right after a hit does not leave the marker hanging on screen.
    _timeLeft -= Engine::Time::UnscaledDeltaTime();
    if (_timeLeft <= 0) Hide();
}

void HitMarkerUI::Hide() {
    // Also cancels a countdown cut short by disabling, so it does not resume on the next enable.
    _timeLeft = 0;
    if (Engine::UI::Image* marker = _marker.Get()) marker->GetGameObject().SetActive(false);
}
