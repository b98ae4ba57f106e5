/*
 * Registers the five combat numbers under string names, tying each name to the member that holds
 * the value and its default.
 */
#include "npc/combat/CombatNpcInfo.h"

#include "engine/core/ReflectImpl.h"

ENGINE_REGISTER(MyNpc::CombatNpcInfo) {
    using MyNpc::CombatNpcInfo;
    t.Field("_maxHp", &CombatNpcInfo::_maxHp)
        .Field("_moveSpeed", &CombatNpcInfo::_moveSpeed)
        .Field("_damage", &CombatNpcInfo::_damage)
        .Count("_attackSpeed", &CombatNpcInfo::_attackSpeed)
        .Field("_attackDistance", &CombatNpcInfo::_attackDistance);
}
