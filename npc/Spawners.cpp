#include "npc/Spawners.h"

#include "combat/CombatTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/MyUtility.h"
#include "frame/pools/Pools.h"
#include "npc/Nextbot.h"

#include <random>

ENGINE_REGISTER(NextbotSpawner) {
    t.Field("_targetCount", &NextbotSpawner::_targetCount)
        .Field("_nextbotInfos", &NextbotSpawner::_nextbotInfos)
        .Field("_spawnPoints", &NextbotSpawner::_spawnPoints)
        .Field("_speedMultiply", &NextbotSpawner::_speedMultiply);
    t.Method("SpawnRandom", &NextbotSpawner::SpawnRandom);
}
ENGINE_REGISTER(SimpleNextbotSpawner) {
    t.Field("_spawnPoints", &SimpleNextbotSpawner::_spawnPoints)
        .Field("_nextbotInfos", &SimpleNextbotSpawner::_nextbotInfos);
    t.Method("SpawnRandom", &SimpleNextbotSpawner::SpawnRandom);
}
ENGINE_REGISTER(MySpawnPoint) {
    t.Field("_availableDelay", &MySpawnPoint::_availableDelay);
    t.Method("OnBecomeAvailable", &MySpawnPoint::OnBecomeAvailable);
}

namespace {

size_t RandomIndex(size_t count) {
    std::uniform_int_distribution<size_t> pick(0, count - 1);
    return pick(StaticFunctions::Random());
}

const NextbotInfo* RandomInfo(const std::vector<NextbotInfo*>& infos) {
    return infos.empty() ? nullptr : infos[RandomIndex(infos.size())];
}

Nextbot* TakeNextbot() {
    IPoolObject* pooled = PoolManager::SpawnObject(PoolType::Nextbot);
    auto* behaviour = dynamic_cast<Engine::Behaviour*>(pooled);
    return behaviour ? behaviour->GetBehaviour<Nextbot>() : nullptr;
}

}  // namespace

bool SpawnerPicks::RandomPoint(const std::vector<Engine::Ref<Engine::Transform>>& points,
                               Engine::Vector3& out) {
    if (points.empty()) return false;
    const Engine::Transform* p = points[RandomIndex(points.size())].Get();
    if (!p) return false;
    out = p->Position();
    return true;
}

int NextbotSpawner::CurrentCount() const {
    return MyCombat::CombatTargetsHolder::GetCount(false);
}

void NextbotSpawner::OnFrame() {
    const int missing = _targetCount - CurrentCount();
    for (int i = 0; i < missing; ++i)
        SpawnRandom();
}

void NextbotSpawner::SpawnRandom() {
    // An empty list would pick outside it: the spawner reports it once and spawns nothing.
    if (_spawnPoints.empty() || _nextbotInfos.empty()) {
        if (!_reportedEmpty)
            Engine::Log::Error("NextbotSpawner \"{}\" has no spawn points or no monster kinds",
                               GetGameObject().Path());
        _reportedEmpty = true;
        return;
    }
    Nextbot* nextbot = TakeNextbot();
    if (!nextbot) return;
    Engine::Vector3 position;
    if (!SpawnerPicks::RandomPoint(_spawnPoints, position)) position = GetTransform().Position();
    if (_speedMultiply <= 0) _speedMultiply = 1;
    nextbot->Init(position, RandomInfo(_nextbotInfos), _speedMultiply * Nextbot::BaseSpeed);
}

void SimpleNextbotSpawner::SpawnRandom(int count) {
    if (_spawnPoints.empty() || _nextbotInfos.empty()) {
        Engine::Log::Error("SimpleNextbotSpawner \"{}\" has no spawn points or no monster kinds",
                           GetGameObject().Path());
        return;
    }
    for (int i = 0; i < count; ++i) {
        Nextbot* nextbot = TakeNextbot();
        if (!nextbot) return;
        Engine::Vector3 position;
        if (!SpawnerPicks::RandomPoint(_spawnPoints, position)) position = GetTransform().Position();
        nextbot->Init(position, RandomInfo(_nextbotInfos), Nextbot::BaseSpeed);
    }
}

void MySpawnPoint::OnBecomeAvailable() {
    StartRoutine(AvailableDelayRoutine(_availableDelay));
}

Engine::Routine MySpawnPoint::AvailableDelayRoutine(float delaySec) {
    co_await MyUtility::GetWait(delaySec);
    _isOccupied = false;
    if (_becomeAvailableCallback) _becomeAvailableCallback(this);
}
