/*
 * Decides whether a lying weapon is an ad pickable and carries out its pick-up. The state comes
 * from a roll, at start or whenever the chance is set, or directly from SetIsAd; both ways end in
 * OnIsAdChanged, which brings the visuals in line with _isAd. OnPickedUp reads that state, removes
 * the object and reports to the callback given through Init.
 */
#include "combat/pickups/WeaponPickable.h"

#include "combat/WeaponInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "engine/render/behaviours/ParticleEffect.h"
#include "frame/MyUtility.h"
#include "services/ads/Ads.h"
#include "services/remote/RemoteFlags.h"

#include <random>

ENGINE_REGISTER(WeaponPickable) {
    t.Field("_info", &WeaponPickable::_info)
        .Field("_collectFX", &WeaponPickable::_collectFX)
        .Field("_adIndicator", &WeaponPickable::_adIndicator)
        .Field("_disableRandomAdOnStart", &WeaponPickable::_disableRandomAdOnStart)
        .Field("_adChance", &WeaponPickable::_adChance)
        .Field("_isAd", &WeaponPickable::_isAd);
    t.Method("ConfigureStartAd", &WeaponPickable::ConfigureStartAd)
        .Method("RecalculateAdFromChance", &WeaponPickable::RecalculateAdFromChance)
        .Method("SetIsAd", &WeaponPickable::SetIsAd)
        .Method("SetAdChance", &WeaponPickable::SetAdChance)
        .Method("OnPickedUp", &WeaponPickable::OnPickedUp);
}

void WeaponPickable::ConfigureStartAd() {
    if (!_disableRandomAdOnStart) RecalculateAdFromChance();
}

// With ads on and a chance of 0.3, a draw of 0.25 makes an ad pickable and a draw of 0.45 a plain
// one.
void WeaponPickable::RecalculateAdFromChance() {
    // The roll is drawn only when ads are on, so switching them off leaves the run's other draws as they
    // were.
    _isAd = RemoteFlags::WeaponPickupAds &&
            std::uniform_real_distribution<float>(0.0f, 1.0f)(StaticFunctions::Random()) <= _adChance;
    OnIsAdChanged();
}

void WeaponPickable::SetIsAd(bool isAd) {
    _isAd = isAd;
    OnIsAdChanged();
}

void WeaponPickable::SetAdChance(float chance) {
    _adChance = chance;
    RecalculateAdFromChance();
}

void WeaponPickable::OnIsAdChanged() {
    if (Engine::GameObject* indicator = _adIndicator.Get()) indicator->SetActive(_isAd);
    if (!_isAd) return;
    if (Engine::Render::ParticleEffect* glow = GlowFx()) glow->SetStartColor(Engine::Color{1, 0, 0, 1});
}

Engine::Render::ParticleEffect* WeaponPickable::GlowFx() {
    // The search runs only while the reference is empty; later calls reuse the effect found.
    if (!_glowFx) _glowFx = GetGameObject().GetBehaviourInChildren<Engine::Render::ParticleEffect>(true);
    return _glowFx.Get();
}

void WeaponPickable::OnPickedUp() {
    if (_isAd) Ads::ShowInterstitial(AdPlacement::WeaponPickUp);
    Engine::World& world = *Engine::World::Current();
    // Read before Destroy, because the collect effect needs the place after the object has been
    // given up.
    const Engine::Vector3 position = GetTransform().Position();
    world.Destroy(&GetGameObject());
    if (_collectFX)
        world.Instantiate(*_collectFX, position + Engine::Vector3(0, 1, 0), Engine::Quaternion(1, 0, 0, 0));
    // Runs for ad and plain pickables alike. WeaponSpawner starts its point's refill delay through
    // it; PickableWeaponSpawner sets no callback, hence the test.
    if (_pickupCallback) _pickupCallback();
}
