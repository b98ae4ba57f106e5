#pragma once
// The enabled on-screen controls, for TouchControls to read. Controls join in OnEnable and leave in
// OnDisable; references to destroyed ones read as null and are skipped.
#include "engine/core/Behaviour.h"

#include <vector>

namespace Engine::Input::TouchRegistry {

void Add(Behaviour& control);
void Remove(Behaviour& control);
/// The enabled controls, oldest first.
const std::vector<Ref<Behaviour>>& Controls();

template <class T, class F>
void ForEach(F&& visit) {
    for (const Ref<Behaviour>& r : Controls())
        if (auto* c = dynamic_cast<T*>(r.Get()); c && c->IsActiveAndEnabled()) visit(*c);
}

}  // namespace Engine::Input::TouchRegistry
