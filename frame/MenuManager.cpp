#include "frame/MenuManager.h"

#include "engine/core/ReflectImpl.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"

ENGINE_REGISTER(MenuManager) {}

void MenuManager::OnServicesReady() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ShowPanel<MenuPanel>();
}
