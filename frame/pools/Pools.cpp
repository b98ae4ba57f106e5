/*
 * Hands out reusable objects by type. SpawnObject finds the matching pool, which takes a stored
 * object or instantiates its template, enables it and gives it a kill callback. Calling that
 * callback leads to OnKill, which disables the object and stores it, or destroys it when the store
 * is full.
 */
#include "frame/pools/Pools.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"

ENGINE_ENUM(PoolType, {{"AudioPlayer", 0}, {"Nextbot", 1}, {"Toilet", 2}})

ENGINE_REGISTER(Pool) {
    t.Field("_poolType", &Pool::_poolType)
        .Count("_capacity", &Pool::_capacity)
        .Count("_maxCapacity", &Pool::_maxCapacity)
        .Field("_template", &Pool::_template);
}
ENGINE_REGISTER(PoolManager) {}
ENGINE_REGISTER(PoolEntry) {
    t.Method("Kill", &PoolEntry::Kill);
}

// ------------------------------------------------------------------------------------------------ pool

IPoolObject* Pool::Create() {
    if (!_template) {
        Engine::Log::Error("Pool \"{}\" has no template", GetGameObject().Path());
        return nullptr;
    }
    Engine::GameObject* root = Engine::World::Current()->Instantiate(*_template);  // joins the active scene
    // Only the root is asked for the pooled behaviour, so a template must carry it there.
    IPoolObject* object = root->GetBehaviour<IPoolObject>();
    if (!object) {
        Engine::Log::Error("Pool \"{}\": the root of template \"{}\" has no pooled behaviour",
                           GetGameObject().Path(), _template->Path());
        // Removes the unusable copy, which would otherwise stay in the scene.
        Engine::World::Current()->Destroy(root);
        return nullptr;
    }
    return object;
}

IPoolObject* Pool::Spawn() {
    IPoolObject* object = nullptr;
    while (!_store.empty() && !object) {
        // Taken from the back, so the most recently returned object is reused first and removal
        // shifts nothing.
        Stored s = _store.back();
        _store.pop_back();
        if (s.alive) object = s.object;  // a stored object destroyed with its scene is skipped
    }
    if (!object) object = Create();
    if (!object) return nullptr;
    object->Enable(true);
    // Objects may outlive their pool; the checked reference makes a late kill do nothing then.
    Engine::Ref<Pool> self(this);
    object->Init([self](IPoolObject* o) {
        if (Pool* pool = self.Get()) pool->OnKill(o);
    });
    return object;
}

void Pool::OnKill(IPoolObject* poolObject) {
    if (!poolObject) return;
    poolObject->Enable(false);
    // The limit counts stored objects, not those in use. With 100, the return that finds 100
    // stored is destroyed; a limit of zero or below stores none. Clamping matters because a
    // negative value cast to size_t would become huge.
    if (_store.size() < static_cast<size_t>(std::max(_maxCapacity, 0)))
        _store.push_back(
            {poolObject, Engine::Ref<Engine::Behaviour>(dynamic_cast<Engine::Behaviour*>(poolObject))});
    else
        poolObject->Destroy();
}

// --------------------------------------------------------------------------------------------- manager

void PoolManager::OnCreate() {
    Instance = this;
    for (Pool* p : GetGameObject().GetBehavioursInChildren<Pool>(false))
        _pools.emplace_back(p);
}

IPoolObject* PoolManager::SpawnObject(PoolType poolType) {
    // Pools are tried in the order they were collected, so a second pool of the same type is
    // reached only once the first is gone.
    if (PoolManager* manager = Instance.Get())
        for (const auto& ref : manager->_pools)
            if (Pool* pool = ref.Get(); pool && pool->Type() == poolType) return pool->Spawn();
    Engine::Log::Error("No pool found for type {}.",
                       Engine::Types::EnumName(typeid(PoolType), static_cast<int>(poolType)));
    return nullptr;
}

// ------------------------------------------------------------------------------------------------ entry

void PoolEntry::Enable(bool enable) {
    GetGameObject().SetActive(enable);
}

void PoolEntry::Destroy() {
    Engine::World::Current()->Destroy(&GetGameObject());
}

void PoolEntry::Kill() {
    // Empty until Init has run, hence the check.
    if (_killCallback) _killCallback(this);
}

void PoolEntry::SetPosition(const Engine::Vector3& position) {
    GetTransform().SetPosition(position);
}
