/*
 * Looks up a playable monster by its index in the authored list and falls back to the first entry
 * when the index does not fit.
 */
#include "ui/NextbotWorldPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "frame/NextbotInfo.h"

ENGINE_REGISTER(NextbotWorldPanel) {
    t.Field("nextbotInfos", &NextbotWorldPanel::nextbotInfos);
}

const NextbotInfo* NextbotWorldPanel::GetNextbotInfo(int index) const {
    // Tested before the range, because the fallback to entry 0 needs at least one entry. With five
    // monsters, index 7 or -1 gives entry 0.
    if (nextbotInfos.empty()) {
        Engine::Log::Error("NextbotWorldPanel on \"{}\": no monsters in the list", GetGameObject().Path());
        return nullptr;
    }
    if (index < 0 || index >= static_cast<int>(nextbotInfos.size())) {
        // A stored choice from a longer list (or a damaged settings file): play the first monster.
        Engine::Log::Error("NextbotWorldPanel: monster {} is not in the list of {}; taking the first", index,
                           nextbotInfos.size());
        index = 0;
    }
    return nextbotInfos[static_cast<size_t>(index)];
}
