#pragma once
// The menu scene's manager: shows the main menu once the services gate is open.
#include "frame/MySceneManager.h"

class MenuManager : public MySceneManager {
    ENGINE_BEHAVIOUR(MenuManager, MySceneManager)
public:
    static inline Engine::Ref<MenuManager> Instance;

    void OnCreate() override { Instance = this; }
    void OnServicesReady() override;
};
