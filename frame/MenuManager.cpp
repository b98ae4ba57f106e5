/*
 * Opens the menu panel when the inherited gate reports the services ready.
 */
#include "frame/MenuManager.h"

#include "engine/core/ReflectImpl.h"
#include "frame/GameScreens.h"

ENGINE_REGISTER(MenuManager) {}

void MenuManager::OnServicesReady() {
    if (IGameScreens* screens = IGameScreens::Current()) screens->ShowMenu();
}
