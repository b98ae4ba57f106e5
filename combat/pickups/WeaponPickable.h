#pragma once
// A weapon lying on the map, waiting to be touched by the player. Some are ad pickables: they glow red, show
// their ad marker, and taking one shows an interstitial (the weapon is given all the same).
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

#include <functional>

class WeaponInfo;
namespace Engine {
class GameObject;
class Template;
namespace Render {
class ParticleEffect;
}
}  // namespace Engine

class WeaponPickable : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(WeaponPickable, Engine::Behaviour)
public:
    void OnStart() override { ConfigureStartAd(); }

    /// Rolls the ad state unless the roll at start was switched off.
    void ConfigureStartAd();
    /// An ad pickable only when weapon pickup ads are switched on remotely and the roll comes under the
    /// chance.
    void RecalculateAdFromChance();
    void SetIsAd(bool isAd);
    void SetRandomAdAtStartActive(bool active) { _disableRandomAdOnStart = !active; }
    void SetAdChance(float chance);
    /// Run once this pickable has been taken.
    void Init(std::function<void()> pickupCallback) { _pickupCallback = std::move(pickupCallback); }
    /// Taken: the interstitial for an ad pickable, then it goes, leaving its collect effect behind.
    void OnPickedUp();

    const WeaponInfo* Info() const { return _info; }
    bool IsAd() const { return _isAd; }
    float AdChance() const { return _adChance; }
    /// The first particle effect on the object or below it.
    Engine::Render::ParticleEffect* GlowFx();

private:
    void OnIsAdChanged();

    const WeaponInfo* _info = nullptr;
    Engine::Template* _collectFX = nullptr;
    Engine::Ref<Engine::GameObject> _adIndicator;
    bool _disableRandomAdOnStart = false;
    float _adChance = 0.3f;
    Engine::Ref<Engine::Render::ParticleEffect> _glowFx;
    bool _isAd = false;
    std::function<void()> _pickupCallback;
};
