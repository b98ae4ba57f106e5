/*
 * Works out the opacity and input permissions an object gets from the enabled groups on it and its
 * ancestors. GroupStateOf gathers those groups walking upwards, then folds them from the top down
 * with GroupState::Then. A group that ignores its parents ends the walk early.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/ReflectImpl.h"

#include <algorithm>

ENGINE_REGISTER(Engine::UI::CanvasGroup) {
    using G = Engine::UI::CanvasGroup;
    t.Field("alpha", &G::alpha);
    t.Field("interactable", &G::interactable);
    t.Field("blocksPointers", &G::blocksPointers);
    t.Field("ignoreParents", &G::ignoreParents);
}

namespace Engine::UI {

GroupState GroupState::Then(const CanvasGroup& group) const {
    GroupState s = group.ignoreParents ? GroupState{} : *this;
    // The clamp keeps a group from raising opacity: 0.5 above and 1.5 here give 0.5 * 1 = 0.5.
    s.alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
    s.interactable = s.interactable && group.interactable;
    s.blocksPointers = s.blocksPointers && group.blocksPointers;
    return s;
}

GroupState GroupStateOf(const GameObject& object) {
    // Collect the chain first: groups apply from the top down.
    std::vector<const CanvasGroup*> chain;
    for (const GameObject* o = &object; o; o = o->Parent()) {
        bool stop = false;
        for (const CanvasGroup* g : o->GetBehaviours<CanvasGroup>()) {
            if (!g->IsActiveAndEnabled()) continue;
            chain.push_back(g);
            stop = stop || g->ignoreParents;
        }
        // Groups higher up cannot matter, because Then() restarts from the defaults at that group.
        if (stop) break;
    }
    GroupState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        state = state.Then(**it);
    return state;
}

}  // namespace Engine::UI
