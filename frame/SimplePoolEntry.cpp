/*
 * Ties a pooled object's lifetime to its activator: enabling shows it, and hiding calls Kill.
 */
#include "frame/SimplePoolEntry.h"

#include "engine/core/ReflectImpl.h"
#include "frame/SimpleActivator.h"

ENGINE_REGISTER(SimplePoolEntry) {}

SimpleActivator* SimplePoolEntry::Activator() {
    if (!_activator) _activator = GetBehaviour<SimpleActivator>();
    return _activator.Get();
}

void SimplePoolEntry::Enable(bool enable) {
    PoolEntry::Enable(enable);
    if (!enable) return;
    if (SimpleActivator* a = Activator()) {
        // The activator keeps this callback, so it holds a reference that can be checked rather
        // than a bare pointer.
        Engine::Ref<SimplePoolEntry> self(this);
        a->SetHideCallback([self] {
            if (SimplePoolEntry* e = self.Get()) e->Kill();
        });
        a->Show();
    }
}
