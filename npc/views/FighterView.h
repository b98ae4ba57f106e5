#pragma once
// An animated fighter: one of four animator booleans at a time (idle, move, combat idle, death), and an
// attack as a trigger with a random attack animation picked by an integer.
#include "npc/views/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Animation {
class Animator;
}

namespace MyNpc {

class FighterView : public View {
    ENGINE_BEHAVIOUR(FighterView, View)
public:
    void Move() override { EnableBoolParam(_moveBoolName); }
    /// Clears all four booleans, then triggers a random attack.
    void Attack() override;
    void Die() override { EnableBoolParam(_deathBoolName); }
    void Idle() override { EnableBoolParam(_idleBoolName); }
    virtual void CombatIdle() { EnableBoolParam(_combatIdleBoolName); }

    void SetAttackTrigger();
    /// That boolean on, the other three off (an empty name: all off).
    void EnableBoolParam(const std::string& name);
    Engine::Animation::Animator* Anim();

private:
    void Init();

    std::string _idleBoolName = "Idle";
    std::string _moveBoolName = "Move";
    std::string _combatIdleBoolName = "CombatIdle";
    std::string _deathBoolName = "Death";
    std::string _attackTriggerName = "Attack";
    std::string _attackIdName = "AttackID";
    int _attackAnimationsCount = 6;

    Engine::Ref<Engine::Animation::Animator> _anim;
    std::vector<std::string> _boolParams;
    bool _isInit = false;
};

}  // namespace MyNpc
