/*
 * Shows and hides a panel by switching its object.
 */
#include "ui/PanelUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "ui/UIManager.h"

ENGINE_REGISTER(PanelUI) {
    t.Field("_isSubPanel", &PanelUI::_isSubPanel);
}
ENGINE_REGISTER(LoadingPanel) {}

void PanelUI::Show() {
    GetGameObject().SetActive(true);
}

void PanelUI::Hide() {
    GetGameObject().SetActive(false);
    if (UIManager* manager = UIManager::Instance.Get()) manager->RemoveActivePanel(this);
}

// Leaves the manager's list alone, since removing an entry would change the list during the
// manager's walk over it.
void PanelUI::HideInternal() {
    GetGameObject().SetActive(false);
}
