#pragma once
// Object pools: objects created and removed many times in a battle are reused instead of destroyed.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

#include <functional>
#include <vector>

enum class PoolType : int {
    AudioPlayer = 0,  // a one-shot sound player
    Nextbot = 1,      // a flat-image chasing monster
    Toilet = 2,       // a toilet chasing monster
};

class IPoolObject {
public:
    using KillCallback = std::function<void(IPoolObject*)>;
    virtual ~IPoolObject() = default;
    /// Receives the callback through which the object returns itself to its pool.
    virtual void Init(KillCallback killCallback) = 0;
    virtual void Enable(bool enable) = 0;
    virtual void Destroy() = 0;
};

/// One pool per kind of object, a child of the pool manager's object.
class Pool : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Pool, Engine::Behaviour)
public:
    PoolType Type() const { return _poolType; }
    /// Takes a stored object or creates one, enables it, then hands it its kill callback.
    IPoolObject* Spawn();
    void OnKill(IPoolObject* poolObject);
    size_t StoredCount() const { return _store.size(); }

    void OnCreate() override { _store.reserve(static_cast<size_t>(std::max(_capacity, 0))); }

private:
    struct Stored {
        IPoolObject* object;
        Engine::Ref<Engine::Behaviour> alive;  // the behaviour that implements IPoolObject
    };
    IPoolObject* Create();

    PoolType _poolType = PoolType::AudioPlayer;
    int _capacity = 10;
    int _maxCapacity = 100;
    Engine::Template* _template = nullptr;
    std::vector<Stored> _store;
};

class PoolManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(PoolManager, Engine::Behaviour)
public:
    /// Spawns from the first pool of that type; logs "No pool found for type X." when there is none.
    static IPoolObject* SpawnObject(PoolType poolType);

    void OnCreate() override;

private:
    static inline Engine::Ref<PoolManager> Instance;
    std::vector<Engine::Ref<Pool>> _pools;
};

/// The ready-made pooled object for ordinary scene objects.
class PoolEntry : public Engine::Behaviour, public IPoolObject {
    ENGINE_BEHAVIOUR(PoolEntry, Engine::Behaviour)
public:
    void Init(KillCallback killCallback) override { _killCallback = std::move(killCallback); }
    void Enable(bool enable) override;
    void Destroy() override;
    /// Returns the object to its pool; does nothing for an entry that no pool handed out.
    virtual void Kill();
    void SetPosition(const Engine::Vector3& position);

private:
    KillCallback _killCallback;
};
