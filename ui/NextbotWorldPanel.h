#pragma once
// The chooser of the monster played in the monster mode: the playable monsters in list order. The body the
// player drives asks it for the stored choice when the battle starts.
#include "ui/PanelUI.h"

#include <vector>

class NextbotInfo;

class NextbotWorldPanel : public PanelUI {
    ENGINE_BEHAVIOUR(NextbotWorldPanel, PanelUI)
public:
    /// The playable monsters, in list order.
    std::vector<NextbotInfo*> nextbotInfos;

    /// Entry `index` of the list; an index outside it logs one line and gives the first entry (null for an
    /// empty list).
    const NextbotInfo* GetNextbotInfo(int index) const;
};
