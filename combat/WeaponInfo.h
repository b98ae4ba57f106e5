#pragma once
// Weapon data: MyWeaponInfo tunes an NPC gun's bursts; WeaponInfo links a first-person weapon to its
// inventory slot and its projectile data.
#include "engine/core/DataAsset.h"

class ProjectileInfo;

class MyWeaponInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(MyWeaponInfo, Engine::DataAsset)
public:
    const ::ProjectileInfo* ProjectileInfo() const { return _projectileInfo; }
    void SetProjectileInfo(const ::ProjectileInfo* info) { _projectileInfo = info; }
    /// Start speed of each projectile along its forward direction (units per second).
    float ProjectileImpulse() const { return _projectileImpulse; }
    void SetProjectileImpulse(float impulse) { _projectileImpulse = impulse; }
    /// Shots per attack.
    int AttackShotsCount() const { return _attackShotsCount; }
    void SetAttackShotsCount(int count) { _attackShotsCount = count; }
    /// Seconds between the shots of a burst, and after its last shot.
    float FireDelay() const { return _fireDelay; }
    void SetFireDelay(float seconds) { _fireDelay = seconds; }
    /// Cool-down in seconds after an attack.
    float AttackDelay() const { return _attackDelay; }
    void SetAttackDelay(float seconds) { _attackDelay = seconds; }
    /// Largest random deviation of a shot in degrees, on each of two axes.
    float Spread() const { return _spread; }
    void SetSpread(float degrees) { _spread = degrees; }

private:
    const ::ProjectileInfo* _projectileInfo = nullptr;
    float _projectileImpulse = 400;
    int _attackShotsCount = 3;
    float _fireDelay = 0.3f;
    float _attackDelay = 2;
    float _spread = 0.25f;
};

class WeaponInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(WeaponInfo, Engine::DataAsset)
public:
    /// The weapon's slot in the first-person character's inventory.
    int InventoryIndex() const { return _inventoryIndex; }
    const ProjectileInfo* Projectile() const { return _projectileInfo; }

private:
    int _inventoryIndex = 0;
    const ProjectileInfo* _projectileInfo = nullptr;
};
