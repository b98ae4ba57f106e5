/*
 * Keeps one list of control references for the whole process, in joining order, and sweeps out
 * null references whenever a control joins or leaves.
 */
#include "engine/input/touch/TouchRegistry.h"

#include <algorithm>

namespace Engine::Input::TouchRegistry {

namespace {
std::vector<Ref<Behaviour>>& List() {
    static std::vector<Ref<Behaviour>> list;
    return list;
}
}  // namespace

void Add(Behaviour& control) {
    auto& list = List();
    std::erase_if(list, [](const Ref<Behaviour>& r) { return !r; });
    // Adding a control that is already listed changes nothing, so it keeps its place.
    if (std::find(list.begin(), list.end(), &control) == list.end()) list.emplace_back(&control);
}

void Remove(Behaviour& control) {
    std::erase_if(List(), [&control](const Ref<Behaviour>& r) { return !r || r.Get() == &control; });
}

const std::vector<Ref<Behaviour>>& Controls() {
    return List();
}

}  // namespace Engine::Input::TouchRegistry
