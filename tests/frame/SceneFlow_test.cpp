// The scene flow of the real game: cold start, the services gate, choosing a mode and a map, restart,
// returning to the menu, and the battle map's mode switch.
#include "GameFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "frame/GameFlowManager.h"
#include "frame/GameManager.h"
#include "frame/GameModeManager.h"
#include "frame/MenuManager.h"
#include "frame/ServicesLoader.h"
#include "ui/GamePanel.h"
#include "ui/MenuPanel.h"
#include "ui/UIManager.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace GameTest;
using Engine::World;

namespace {

// A missing panel counts as closed, so this can be polled before the UI exists. ActiveInHierarchy
// also makes a panel under an inactive parent count as closed.
bool IsOpen(const PanelUI* panel) {
    return panel && panel->GetGameObject().ActiveInHierarchy();
}

// Copes with there being no active scene, so it can be used as a RunUntil condition while scenes
// change.
bool ActiveIs(const char* name) {
    const Engine::Scene* active = World::Current()->ActiveScene();
    return active && active->Name() == name;
}

// The UI manager lives in the service scene, so this returns null until that scene has loaded.
// IsOpen accepts the null, while direct calls on the result need the menu to be up first.
template <class T>
T* Panel() {
    UIManager* ui = UIManager::Instance.Get();
    return ui ? ui->GetPanel<T>() : nullptr;
}

}  // namespace

class SceneFlowTest : public GameFixture {};

TEST_F(SceneFlowTest, ColdStartShowsTheMenuOnlyOnceTheServiceSceneHasLoaded) {
    // Frames are stepped one at a time here, not with RunUntil, because the test is about the
    // state between the two loads: menu active, service scene not yet there.
    World().Frame();  // the menu opens; its loader starts loading the service scene
    EXPECT_EQ(World().ActiveScene()->Name(), "Menu");
    EXPECT_FALSE(World().IsSceneLoaded("Service"));
    ASSERT_TRUE(ServicesLoader::Instance);
    EXPECT_FALSE(ServicesLoader::Instance->IsServicesReady());
    World().Frame();  // the service scene completes: the gate opens
    EXPECT_TRUE(World().IsSceneLoaded("Service"));
    EXPECT_TRUE(ServicesLoader::Instance->IsServicesReady());
    EXPECT_EQ(World().ActiveScene()->Name(), "Menu") << "the service scene never becomes active";
    EXPECT_TRUE(IsOpen(Panel<MenuPanel>()));
}

TEST_F(SceneFlowTest, ModeThenMapLoadsTheBattleWithItsPanelAndRestartReloadsIt) {
    // Waiting for the menu panel also guarantees that the service scene is in, and with it the
    // panels and the mode manager used below.
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    // One call does two things: it sets the mode and swaps the menu panel for the level list.
    Panel<MenuPanel>()->AgentsVsToilets();
    EXPECT_TRUE(IsOpen(Panel<LevelsPanel>()));
    EXPECT_EQ(GameModeManager::Instance->GetGameMode(), GameMode::AGENTS);
    // AGENTS configures the battle panel exactly as HUMAN does.
    GamePanel* game = Panel<GamePanel>();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->crosshair->ActiveSelf());
    EXPECT_FALSE(game->GetGameObject().Find("NextbotSoundButton")->ActiveSelf());

    Panel<LevelsPanel>()->SetLevel("Arena");
    // No frame has run since SetLevel, so the loading panel has to open within the call itself.
    EXPECT_TRUE(IsOpen(Panel<LoadingPanel>()));
    EXPECT_EQ(GameModeManager::Instance->chosenLevelName, "Arena");
    // The panel pointer stays valid across the change because the service scene is kept. Both
    // conditions are needed: the scene being active does not yet mean that the battle has opened
    // its panel.
    RunUntil([&] { return World().ActiveScene()->Name() == "Arena" && IsOpen(game); });
    EXPECT_FALSE(IsOpen(Panel<LoadingPanel>())) << "the game panel replaces the loading panel";
    EXPECT_FALSE(World().IsSceneLoaded("Menu"));
    EXPECT_FALSE(MenuManager::Instance) << "the menu's manager was destroyed with its scene";
    ASSERT_TRUE(GameManager::Instance);
    // A restart brings back a scene of the same name, so the old copy is told from the new one by
    // this reference.
    Engine::Ref<GameManager> first = GameManager::Instance;

    GameFlowManager::RestartScene();  // same name as the active scene: reloaded anyway
    EXPECT_TRUE(IsOpen(Panel<LoadingPanel>()));
    // Just after the restart call the old manager is still the Instance, so testing for a
    // non-empty Instance alone would end the wait too early.
    RunUntil([&] { return GameManager::Instance && GameManager::Instance != first && IsOpen(game); });
    EXPECT_FALSE(first) << "the old copy was destroyed";
    EXPECT_EQ(World().ActiveScene()->Name(), "Arena");
    // Both copies are called Arena, so the name check above cannot tell them apart; the scene
    // pointer can.
    EXPECT_EQ(World().ActiveScene(), GameManager::Instance->GetGameObject().GetScene())
        << "the new copy is the active scene";
    EXPECT_EQ(GameModeManager::Instance->GetGameMode(), GameMode::AGENTS) << "the mode survives the reload";
}

TEST_F(SceneFlowTest, LoadMenuFromAPausedBattleRunsAtFullSpeedAndLoadMenuInTheMenuChangesNothing) {
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    Engine::Ref<MenuManager> coldMenu = MenuManager::Instance;
    GameFlowManager::LoadMenu();  // already in the menu: nothing to load, so no loading panel either
    // A few frames give an unwanted load time to show itself before the checks.
    World().RunFrames(5);
    EXPECT_FALSE(IsOpen(Panel<LoadingPanel>())) << "a loading panel with nothing loading has no way out";
    EXPECT_TRUE(IsOpen(Panel<MenuPanel>()));
    EXPECT_TRUE(coldMenu) << "the menu was not reloaded";

    // Setting the level name on the manager starts the load directly, without going through the
    // level list.
    GameModeManager::Instance->SetLevelName("Arena");
    RunUntil([&] { return IsOpen(Panel<GamePanel>()); });
    GameFlowManager::PauseGame(true);
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    GameFlowManager::LoadMenu();
    // Checked before any frame runs: LoadMenu itself must restore the time scale, or the load and
    // the menu would run with time stopped.
    EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
    // Returning later: the gate is already open, so the menu panel shows during the menu's scene start.
    RunUntil([&] { return World().ActiveScene()->Name() == "Menu" && IsOpen(Panel<MenuPanel>()); });
    // The cold-start menu went away when Arena loaded, so the menu now showing is a new copy with
    // its own manager.
    EXPECT_FALSE(coldMenu);
}

TEST_F(SceneFlowTest, ALevelThatFailsToLoadLeavesThePlayerWhereTheyWereAndSaysSo) {
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    // Adding the name to the scene list lets the request be accepted, so the failure happens
    // during the load, with the loading panel already open.
    std::vector<std::string> scenes = World().SceneList();
    scenes.push_back("Missing");  // listed, but its file is not there
    World().SetSceneList(scenes);
    Engine::Ref<MenuManager> menu = MenuManager::Instance;
    Panel<MenuPanel>()->AgentsVsToilets();
    ASSERT_TRUE(IsOpen(Panel<LevelsPanel>()));

    Engine::Log::Capture log;
    Panel<LevelsPanel>()->SetLevel("Missing");
    EXPECT_TRUE(IsOpen(Panel<LoadingPanel>()));
    // Three frames are enough for the load to fail and be undone: the loading panel closes and the
    // level list comes back.
    World().RunFrames(3);
    EXPECT_TRUE(menu) << "the menu was not unloaded for a level that never came";
    EXPECT_TRUE(ActiveIs("Menu"));
    EXPECT_FALSE(IsOpen(Panel<LoadingPanel>()));
    EXPECT_TRUE(IsOpen(Panel<LevelsPanel>())) << "the panel the player was on is back";
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Error, "Scene \"Missing\" did not load"));
    // The notice sits in the service scene, so it can be shown whichever scene is active.
    Engine::GameObject* notice = World().FindScene("Service")->Find("UI/Notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->ActiveInHierarchy());
    EXPECT_EQ(notice->GetBehaviour<Engine::UI::Text>()->text, "This level could not be opened");

    // The player can go on from there.
    Panel<LevelsPanel>()->SetLevel("Arena");
    // Reaching the battle shows that the failed load did not leave a scene change marked as under
    // way, which would have refused this one.
    RunUntil([&] { return ActiveIs("Arena") && IsOpen(Panel<GamePanel>()); });
}

TEST_F(SceneFlowTest, SceneChangesRequestedTogetherLoadOneCopyAndKeepTheServiceScene) {
    struct Case {
        const char* what;
        // Called right after the first request with no frame in between, so that load is still
        // pending.
        std::function<void()> second;
        bool refused;  // else: nothing to do, the menu is still the active scene
    };
    // A repeated tap and a restart both ask for a load and are turned down with a log line. The
    // menu request returns earlier, because Menu is still the active scene, and logs nothing. In
    // all three cases the first request wins.
    const Case cases[] = {
        {"a second tap on the map", [] { GameModeManager::Instance->SetLevelName("Arena"); }, true},
        {"a restart during the load", [] { GameFlowManager::RestartScene(); }, true},
        {"the menu during the load", [] { GameFlowManager::LoadMenu(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The first case starts from the cold start; the later ones begin in the battle where the
        // previous case ended.
        if (ActiveIs("Arena")) GameFlowManager::LoadMenu();  // back from the previous case
        RunUntil([&] { return ActiveIs("Menu") && IsOpen(Panel<MenuPanel>()); });
        // Taken before the scene change, so it turns false if the service scene is unloaded, even
        // when a fresh copy replaces it.
        Engine::Ref<UIManager> ui = UIManager::Instance;
        Engine::Log::Capture log;
        GameModeManager::Instance->SetLevelName("Arena");
        c.second();
        RunUntil([&] { return ActiveIs("Arena") && IsOpen(Panel<GamePanel>()); });
        // The extra frames let a second load finish if one had been started, so that it would show
        // in the counts.
        World().RunFrames(5);
        std::map<std::string, int> copies;
        for (Engine::Scene* s : World().Scenes())
            ++copies[s->Name()];
        // A name that was never counted reads as 0 through the map's operator[], which is what the
        // Menu check relies on.
        EXPECT_EQ(copies["Service"], 1);
        EXPECT_EQ(copies["Arena"], 1);
        EXPECT_EQ(copies["Menu"], 0);
        EXPECT_TRUE(ui) << "the service scene was never unloaded";
        EXPECT_EQ(log.Contains(Engine::Log::Level::Info, "another scene change is still under way"),
                  c.refused);
    }
}

TEST_F(SceneFlowTest, ReplacingLoadRecreatesTheServiceSceneFromItsInitialState) {
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    // Moves the mode off its initial HUMAN, so the check below can tell a rebuilt manager from the
    // old one.
    GameModeManager::Instance->SetToiletsGameMode();
    Engine::Ref<GameModeManager> old = GameModeManager::Instance;
    // Unlike the game's own flow, a replacing load also unloads the service scene. It has to come
    // back by itself, with a new manager that remembers neither mode nor level.
    World().LoadSceneAsync("Arena", Engine::LoadSceneMode::Replace);
    // The old manager may still be the Instance for a while, so the wait is for a different one.
    RunUntil([&] { return GameModeManager::Instance && GameModeManager::Instance != old; });
    EXPECT_FALSE(old);
    EXPECT_EQ(GameModeManager::Instance->GetGameMode(), GameMode::HUMAN);
    EXPECT_TRUE(GameModeManager::Instance->chosenLevelName.empty());
}

TEST_F(SceneFlowTest, NextbotAndToiletModesConfigureTheBattlePanel) {
    RunUntil([] { return IsOpen(Panel<MenuPanel>()); });
    GamePanel* game = Panel<GamePanel>();
    int toggles = 0;
    // Subscribed before the mode is set, because entering the nextbot mode is itself what switches
    // the sound on and raises the event once.
    game->NextbotSoundToggled.Subscribe([&] { ++toggles; });
    GameModeManager::Instance->SetNextbotGameMode();
    EXPECT_FALSE(game->crosshair->ActiveSelf());
    EXPECT_TRUE(game->GetGameObject().Find("NextbotSoundButton")->ActiveSelf());
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(game->IsNextbotSoundPlaying());

    Engine::Log::Capture log;
    GameModeManager::Instance->SetToiletsGameMode();
    EXPECT_FALSE(game->GetGameObject().Find("NextbotSoundButton")->ActiveSelf());
    EXPECT_TRUE(log.Contains(Engine::Log::Level::Info, "Game Panel Handle Toule Game Mode"));
}

// The battle map's mode switch, on a map authored with every body and spawner.
class GameManagerModeTest : public WorldFixture {
protected:
    // The mode manager's holder is not part of this map, so a test decides whether one exists.
    // Flow comes first and the bodies and spawners follow in a fixed order, which ActiveNames
    // depends on.
    Engine::Scene* LoadMap() {
        std::string json = R"({"objects": [
          {"name": "Flow", "behaviours": [{"type": "GameManager",
            "playerController": "pc", "playerNextbot": "pn", "playerToilet": "pt",
            "humanSpawner": "hs", "agentSpawner": "as", "nextbotSpawner": "ns", "toiletsSpawner": "ts"}]},
          {"id": "pc", "name": "PlayerController"}, {"id": "pn", "name": "PlayerNextbot"},
          {"id": "pt", "name": "PlayerToilet"}, {"id": "hs", "name": "HumanSpawner"},
          {"id": "as", "name": "AgentSpawner"}, {"id": "ns", "name": "NextbotSpawner"},
          {"id": "ts", "name": "ToiletsSpawner"}]})";
        return LoadScene("Map", json);
    }
    // Starts at root 1 to leave out Flow and joins the active names in root order, separated by
    // spaces. Reordering the objects in LoadMap would change the expected strings.
    std::string ActiveNames(Engine::Scene* map) {
        std::string out;
        for (size_t i = 1; i < map->RootCount(); ++i)
            if (map->Root(i)->ActiveSelf()) out += (out.empty() ? "" : " ") + map->Root(i)->Name();
        return out;
    }
};

TEST_F(GameManagerModeTest, EachModeShowsOneBodyAndTwoSpawners) {
    struct Case {
        GameMode mode;
        const char* active;
    };
    // The spawners go in pairs: HUMAN and NEXTBOT share one pair, AGENTS and TOILETS the other.
    // HUMAN and AGENTS also share the player body, so only the spawners tell those two apart.
    const Case cases[] = {
        {GameMode::HUMAN, "PlayerController HumanSpawner NextbotSpawner"},
        {GameMode::NEXTBOT, "PlayerNextbot HumanSpawner NextbotSpawner"},
        {GameMode::AGENTS, "PlayerController AgentSpawner ToiletsSpawner"},
        {GameMode::TOILETS, "PlayerToilet AgentSpawner ToiletsSpawner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Engine::Scene* holderScene =
            LoadScene("Holder", R"({"objects": [{"behaviours": [{"type": "GameModeManager"}]}]})");
        // The mode must be set before the map's first frame, because the map picks its objects
        // when it starts.
        GameModeManager::Instance->SetGameMode(c.mode);
        Engine::Scene* map = LoadMap();
        _world->Frame();  // the map starts
        EXPECT_EQ(ActiveNames(map), c.active);
        // Both scenes are unloaded and a frame is run, so the next case starts with its own holder
        // and a map that has not been switched yet.
        _world->UnloadSceneAsync(map);
        _world->UnloadSceneAsync(holderScene);
        _world->Frame();
    }
}

TEST_F(GameManagerModeTest, WithoutTheHolderTheMapStaysAsAuthored) {
    // No holder scene is loaded, so there is no mode to apply. None of the seven objects is
    // authored inactive, so all of them must still be on after the start.
    Engine::Scene* map = LoadMap();
    _world->Frame();
    EXPECT_EQ(ActiveNames(map),
              "PlayerController PlayerNextbot PlayerToilet HumanSpawner AgentSpawner NextbotSpawner "
              "ToiletsSpawner");
}
