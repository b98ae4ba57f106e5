/*
 * Keeps a battle filled with monsters and allies, and spawns single batches on request. The battle
 * spawners compare a target count with the number of combat targets on their side every frame and
 * call SpawnRandom for each one missing. Monsters are taken from pools and started through Init,
 * while allies are instantiated from a template and given a patrol area. All of them pick their
 * place through SpawnerPicks::RandomPoint and fall back to the spawner's own position.
 */
#include "npc/Spawners.h"

#include "combat/CombatTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "frame/MyUtility.h"
#include "frame/pools/Pools.h"
#include "npc/Nextbot.h"
#include "npc/Toilet.h"

#include <random>

ENGINE_REGISTER(MonsterSpawner) {
    t.Count("_targetCount", &MonsterSpawner::_targetCount)
        .Field("_spawnPoints", &MonsterSpawner::_spawnPoints)
        .Field("_speedMultiply", &MonsterSpawner::_speedMultiply);
    t.Method("SpawnRandom", &MonsterSpawner::SpawnRandom);
}
ENGINE_REGISTER(NextbotSpawner) {
    t.Field("_nextbotInfos", &NextbotSpawner::_nextbotInfos);
}
ENGINE_REGISTER(ToiletsSpawner) {
    t.Field("_toiletInfos", &ToiletsSpawner::_toiletInfos);
}
ENGINE_REGISTER(AllySpawner) {
    t.Count("_targetCount", &AllySpawner::_targetCount)
        .Field("_allyTemplate", &AllySpawner::_allyTemplate)
        .Field("_waypointArea", &AllySpawner::_waypointArea)
        .Field("_spawnPoints", &AllySpawner::_spawnPoints);
    t.Method("SpawnRandom", &AllySpawner::SpawnRandom);
}
ENGINE_REGISTER(SimpleNextbotSpawner) {
    t.Field("_spawnPoints", &SimpleNextbotSpawner::_spawnPoints)
        .Field("_nextbotInfos", &SimpleNextbotSpawner::_nextbotInfos);
    t.Method("SpawnRandom", &SimpleNextbotSpawner::SpawnRandom);
}

namespace {

size_t RandomIndex(size_t count) {
    // The count must be at least 1: with 3 the result is 0 to 2, but with 0 the upper bound would
    // wrap round to the largest size_t. Callers check for an empty list first.
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(StaticFunctions::Random());
}

template <class Info>
const Info* RandomInfo(const std::vector<Info*>& infos) {
    return infos.empty() ? nullptr : infos[RandomIndex(infos.size())];
}

template <class Monster>
Monster* Take(PoolType type) {
    // The cast gives null when the pool returns nothing or something that is not a behaviour, so
    // callers need only the one null check.
    auto* behaviour = dynamic_cast<Engine::Behaviour*>(PoolManager::SpawnObject(type));
    return behaviour ? behaviour->GetBehaviour<Monster>() : nullptr;
}

Nextbot* TakeNextbot() {
    return Take<Nextbot>(PoolType::Nextbot);
}

// One spawn of a battle spawner: a monster from its pool, at a random point, of a random kind.
template <class Monster, class Info>
void SpawnOne(Engine::Behaviour& spawner, PoolType type, const std::vector<Info*>& infos,
              const std::vector<Engine::Ref<Engine::Transform>>& points, float& speedMultiply,
              bool& reportedEmpty) {
    // An empty list would pick outside it: the spawner reports it once and spawns nothing.
    if (points.empty() || infos.empty()) {
        // The battle spawners retry every frame, so without the flag the same error would fill the
        // log.
        if (!reportedEmpty)
            Engine::Log::Error("{} \"{}\" has no spawn points or no kinds to spawn", spawner.GetType().name,
                               spawner.GetGameObject().Path());
        reportedEmpty = true;
        return;
    }
    Monster* monster = Take<Monster>(type);
    if (!monster) return;
    Engine::Vector3 position;
    if (!SpawnerPicks::RandomPoint(points, position)) position = spawner.GetTransform().Position();
    // The multiplier is a reference to the spawner's own field, so a zero or negative value is
    // replaced there for good. A multiplier of 2 gives 2 * 3.5 = 7.
    if (speedMultiply <= 0) speedMultiply = 1;
    monster->Init(position, RandomInfo(infos), speedMultiply * ChasingMonster::BaseSpeed);
}

}  // namespace

bool SpawnerPicks::RandomPoint(const std::vector<Engine::Ref<Engine::Transform>>& points,
                               Engine::Vector3& out) {
    if (points.empty()) return false;
    const Engine::Transform* p = points[RandomIndex(points.size())].Get();
    // On false, out is left untouched, so the caller must supply a position of its own.
    if (!p) return false;
    out = p->Position();
    return true;
}

int MonsterSpawner::CurrentCount() const {
    // Counts the whole enemy side, not just this spawner's monsters, so several spawners in one
    // scene fill up toward the same total.
    return MyCombat::CombatTargetsHolder::GetCount(false);
}

void MonsterSpawner::OnFrame() {
    // With a target of 5 and 3 present, two are spawned in this frame; a surplus gives a negative
    // number and the loop does not run. The count is read once, before spawning.
    const int missing = _targetCount - CurrentCount();
    for (int i = 0; i < missing; ++i)
        SpawnRandom();
}

void NextbotSpawner::SpawnRandom() {
    SpawnOne<Nextbot>(*this, PoolType::Nextbot, _nextbotInfos, _spawnPoints, _speedMultiply, _reportedEmpty);
}

void ToiletsSpawner::SpawnRandom() {
    SpawnOne<Toilet>(*this, PoolType::Toilet, _toiletInfos, _spawnPoints, _speedMultiply, _reportedEmpty);
}

int AllySpawner::CurrentCount() const {
    // One member of the player's side is left out of the allies: with 4 registered the count is 3,
    // so a target of 5 asks for 2 more.
    return MyCombat::CombatTargetsHolder::GetCount(true) - 1;
}

void AllySpawner::OnFrame() {
    const int missing = _targetCount - CurrentCount();
    for (int i = 0; i < missing; ++i)
        SpawnRandom();
}

void AllySpawner::SpawnRandom() {
    if (_spawnPoints.empty() || !_allyTemplate) {
        if (!_reportedEmpty)
            Engine::Log::Error("AllySpawner \"{}\" has no spawn points or no ally template",
                               GetGameObject().Path());
        // SpawnRandom is called again on later frames while allies are missing, so the error is
        // logged once.
        _reportedEmpty = true;
        return;
    }
    Engine::Vector3 position;
    if (!SpawnerPicks::RandomPoint(_spawnPoints, position)) position = GetTransform().Position();
    Engine::GameObject* ally =
        Engine::World::Current()->Instantiate(*_allyTemplate, position, Engine::Quaternion(1, 0, 0, 0));
    // Comes after the ally is placed, because PatrolStandIn starts from the waypoint nearest to
    // where it stands. A template without this interface simply gets no path.
    if (auto* user = ally->GetBehaviour<IPatrolAreaUser>()) user->SetPatrolArea(_waypointArea.Get());
}

void SimpleNextbotSpawner::SpawnRandom(int count) {
    if (_spawnPoints.empty() || _nextbotInfos.empty()) {
        // Logged on each call, as nothing here repeats the call every frame.
        Engine::Log::Error("SimpleNextbotSpawner \"{}\" has no spawn points or no monster kinds",
                           GetGameObject().Path());
        return;
    }
    for (int i = 0; i < count; ++i) {
        Nextbot* nextbot = TakeNextbot();
        // Once the pool gives nothing, the rest of the batch is dropped, so fewer than count may
        // appear.
        if (!nextbot) return;
        Engine::Vector3 position;
        if (!SpawnerPicks::RandomPoint(_spawnPoints, position)) position = GetTransform().Position();
        // These monsters move at the plain base speed, as this spawner has no multiplier.
        nextbot->Init(position, RandomInfo(_nextbotInfos), ChasingMonster::BaseSpeed);
    }
}
