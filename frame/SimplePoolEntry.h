#pragma once
// A pooled object that returns itself after its activator's hide delay.
#include "frame/pools/Pools.h"

class SimpleActivator;

class SimplePoolEntry : public PoolEntry {
    ENGINE_BEHAVIOUR(SimplePoolEntry, PoolEntry)
public:
    void Enable(bool enable) override;

private:
    SimpleActivator* Activator();
    Engine::Ref<SimpleActivator> _activator;
};
