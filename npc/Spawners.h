#pragma once
// Keeps a fixed number of opponents alive: every frame each active spawner tops its side up at once.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

#include <vector>

class NextbotInfo;
class ToiletInfo;

/// What the two monster spawners share: a target count of living opponents, spawn points and a speed factor.
class MonsterSpawner : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(MonsterSpawner, Engine::Behaviour)
public:
    /// Every living, non-invulnerable participant that is not allied to the player, whatever its kind.
    int CurrentCount() const;
    void OnFrame() override;
    virtual void SpawnRandom() = 0;

protected:
    int _targetCount = 0;
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    float _speedMultiply = 1;
    bool _reportedEmpty = false;
};

class NextbotSpawner : public MonsterSpawner {
    ENGINE_BEHAVIOUR(NextbotSpawner, MonsterSpawner)
public:
    void SpawnRandom() override;

private:
    std::vector<NextbotInfo*> _nextbotInfos;
};

class ToiletsSpawner : public MonsterSpawner {
    ENGINE_BEHAVIOUR(ToiletsSpawner, MonsterSpawner)
public:
    void SpawnRandom() override;

private:
    std::vector<ToiletInfo*> _toiletInfos;
};

/// Characters that take a patrol area from the spawner that made them.
class IPatrolAreaUser {
public:
    virtual ~IPatrolAreaUser() = default;
    virtual void SetPatrolArea(Engine::GameObject* area) = 0;
};

/// Keeps the player's allied characters topped up (the player's own participant not counted).
class AllySpawner : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(AllySpawner, Engine::Behaviour)
public:
    int CurrentCount() const;
    void OnFrame() override;
    void SpawnRandom();

private:
    int _targetCount = 0;
    Engine::Template* _allyTemplate = nullptr;
    Engine::Ref<Engine::GameObject> _waypointArea;
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    bool _reportedEmpty = false;
};

/// The story's one-shot spawner.
class SimpleNextbotSpawner : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(SimpleNextbotSpawner, Engine::Behaviour)
public:
    void SpawnRandom(int count);

private:
    std::vector<Engine::Ref<Engine::Transform>> _spawnPoints;
    std::vector<NextbotInfo*> _nextbotInfos;
};

namespace SpawnerPicks {
/// A position among the points, or none (with one error line per spawner) when the list is empty or all gone.
bool RandomPoint(const std::vector<Engine::Ref<Engine::Transform>>& points, Engine::Vector3& out);
}  // namespace SpawnerPicks
