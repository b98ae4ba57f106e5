#pragma once
// The numbers of one kind of combat NPC: health, pace and how it hits.
#include "engine/core/DataAsset.h"

namespace MyNpc {

class CombatNpcInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(CombatNpcInfo, Engine::DataAsset)
public:
    float MaxHp() const { return _maxHp; }
    float MoveSpeed() const { return _moveSpeed; }
    float Damage() const { return _damage; }
    /// Attacks per second.
    float AttackSpeed() const { return _attackSpeed; }
    float AttackDistance() const { return _attackDistance; }

private:
    float _maxHp = 100;
    float _moveSpeed = 3.5f;
    float _damage = 10;
    float _attackSpeed = 1;
    float _attackDistance = 1.5f;
};

}  // namespace MyNpc
