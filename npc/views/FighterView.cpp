/*
 * Turns a fighter's state calls into animator parameters. The state calls go through
 * EnableBoolParam, which collects the boolean names on its first use and then writes them all, so
 * turning one on clears the rest. An attack clears them too, then sets a random integer and a
 * trigger.
 */
#include "npc/views/FighterView.h"

#include "engine/animation/Controller.h"
#include "engine/animation/behaviours/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "frame/MyUtility.h"

#include <algorithm>
#include <random>

ENGINE_REGISTER(MyNpc::View) {
    using MyNpc::View;
    t.Method("Move", &View::Move)
        .Method("Attack", &View::Attack)
        .Method("Die", &View::Die)
        .Method("Idle", &View::Idle);
}
ENGINE_REGISTER(MyNpc::FighterView) {
    using MyNpc::FighterView;
    t.Field("_idleBoolName", &FighterView::_idleBoolName)
        .Field("_moveBoolName", &FighterView::_moveBoolName)
        .Field("_combatIdleBoolName", &FighterView::_combatIdleBoolName)
        .Field("_deathBoolName", &FighterView::_deathBoolName)
        .Field("_attackTriggerName", &FighterView::_attackTriggerName)
        .Field("_attackIdName", &FighterView::_attackIdName)
        .Count("_attackAnimationsCount", &FighterView::_attackAnimationsCount)
        .Field("_anim", &FighterView::_anim);
    t.Method("CombatIdle", &FighterView::CombatIdle);
}

namespace MyNpc {

Engine::Animation::Animator* FighterView::Anim() {
    // Looked up once and kept; while none is found, each call searches again and the callers do
    // nothing.
    if (!_anim) _anim = GetGameObject().GetBehaviourInChildren<Engine::Animation::Animator>(true);
    return _anim.Get();
}

void FighterView::Init() {
    if (_isInit) return;
    _isInit = true;
    // The names are copied at the first state call only. A name changed later is not in the list,
    // so asking for it would just turn the others off.
    for (const std::string* name : {&_moveBoolName, &_idleBoolName, &_combatIdleBoolName, &_deathBoolName})
        if (std::find(_boolParams.begin(), _boolParams.end(), *name) == _boolParams.end())
            _boolParams.push_back(*name);
}

void FighterView::EnableBoolParam(const std::string& name) {
    Init();
    Engine::Animation::Animator* anim = Anim();
    if (!anim) return;
    for (const std::string& param : _boolParams)
        anim->SetBool(Engine::Animation::HashName(param), param == name);
}

void FighterView::Attack() {
    EnableBoolParam("");
    SetAttackTrigger();
}

void FighterView::SetAttackTrigger() {
    Engine::Animation::Animator* anim = Anim();
    if (!anim) return;
    // At least 1, so the range below stays valid: a count of 0 gives 0..0, the default 6 gives
    // 0..5.
    const int count = std::max(_attackAnimationsCount, 1);
    std::uniform_int_distribution<int> pick(0, count - 1);
    // The ID goes in before the trigger, so the attack that the trigger starts finds its new
    // number.
    anim->SetInt(Engine::Animation::HashName(_attackIdName), pick(StaticFunctions::Random()));
    anim->SetTrigger(Engine::Animation::HashName(_attackTriggerName));
}

}  // namespace MyNpc
