// The battle map "Warehouse" from the real assets: it opens from the menu without an error line, its
// navigation mesh joins every point of play to the player's start, and in each mode the spawners fill the
// map and the monsters find their way to the player's side.
#include "GameFixture.h"
#include "combat/CombatTarget.h"
#include "engine/aikit/AiController.h"
#include "engine/core/Log.h"
#include "engine/navigation/behaviours/NavMeshSurface.h"
#include "engine/render/behaviours/MeshRenderer.h"
#include "frame/GameModeManager.h"
#include "npc/Nextbot.h"
#include "npc/Toilet.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <limits>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Drives the real game from its menu into the Warehouse map and checks the map from three sides.
// Open chooses a mode and the level and runs frames until the scene is active; every test begins
// with it. One test looks at errors and object counts, one builds the navigation mesh and asks it
// for points and paths, and the last, run once for each game mode, lets the monsters walk.
// Distances between characters are measured on the ground plane, so a difference in height does
// not count.
class WarehouseTest : public GameFixture {
protected:
    // Chooses the mode and the map in the menu, as the buttons do, and waits for the map to come up.
    Engine::Scene* Open(void (GameModeManager::*chooseMode)()) {
        // The manager's instance is tested before it is used, because frames may run before the
        // interface exists.
        RunUntil([] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); });
        (GameModeManager::Instance.Get()->*chooseMode)();
        GameModeManager::Instance->SetLevelName("Warehouse");
        RunUntil([&] { return World().ActiveScene()->Name() == "Warehouse"; });
        // The scene is active by now; a few more frames let its objects start before a test looks
        // at them.
        World().RunFrames(3);
        return World().ActiveScene();
    }

    // Builds the mesh from the scene as it stands and returns it by value. A failed build is
    // reported but does not stop the caller, which has to check that the mesh is valid.
    static Engine::Navigation::NavMesh MeshOf(Engine::Scene* scene) {
        auto* surface = scene->Find("Navigation")->GetBehaviour<Engine::Navigation::NavMeshSurface>();
        EXPECT_TRUE(surface->Build());
        return surface->Mesh();
    }

    // Lists the direct children only, in their order. The holder must exist, as it is used without
    // a check.
    static std::vector<const Engine::GameObject*> ChildrenOf(const Engine::GameObject* holder) {
        std::vector<const Engine::GameObject*> out;
        for (size_t i = 0; i < holder->ChildCount(); ++i)
            out.push_back(holder->Child(i));
        return out;
    }
};

// Leaves out the height: (0, 0, 0) and (3, 5, 4) are 5 apart.
float Flat(const Engine::Vector3& a, const Engine::Vector3& b) {
    return glm::distance(Engine::Vector2(a.x, a.z), Engine::Vector2(b.x, b.z));
}

}  // namespace

TEST_F(WarehouseTest, OpensFromTheMenuWithoutAnErrorLine) {
    // Made before the map is opened, so errors logged while it loads are caught too.
    Engine::Log::Capture capture;
    Engine::Scene* map = Open(&GameModeManager::SetHumanGameMode);
    World().RunFrames(10);
    for (const auto& line : capture.Lines())
        EXPECT_NE(line.level, Engine::Log::Level::Error) << line.text;
    const Engine::GameObject* geometry = map->Find("WarehouseGeometry");
    ASSERT_NE(geometry, nullptr);
    EXPECT_GE(geometry->GetBehavioursInChildren<Engine::Render::MeshRenderer>().size(), 60u)
        << "hall, racks, containers, goods, forklifts, dock, trailer, fences, barriers and lamps";
    EXPECT_EQ(map->Find("Warehouse/SpawnPoints")->ChildCount(), 10u);
    EXPECT_EQ(map->Find("WeaponSpawnPoints")->ChildCount(), 6u);
    EXPECT_NEAR(glm::distance(map->Find("Player")->GetTransform().Position(),
                              map->Find("Warehouse/PlayerStart")->GetTransform().Position()),
                0.0f, 0.5f)
        << "the player stands at the warehouse's start, not the arena's";
}

TEST_F(WarehouseTest, EveryPointOfPlayLiesOnTheMeshAndIsReachableFromTheStart) {
    Engine::Scene* map = Open(&GameModeManager::SetHumanGameMode);
    const Engine::Navigation::NavMesh mesh = MeshOf(map);
    ASSERT_TRUE(mesh.IsValid());
    const Engine::Vector3 start = map->Find("Warehouse/PlayerStart")->GetTransform().Position();
    const Engine::Vector3 near{0.6f, 0.6f, 0.6f};

    for (const char* holder : {"Warehouse/SpawnPoints", "Warehouse/AllySpawnPoints", "YardPatrol",
                               "HallPatrol", "WeaponSpawnPoints"})
        for (const Engine::GameObject* point : ChildrenOf(map->Find(holder))) {
            const std::string where = std::string(holder) + "/" + point->Name();
            const Engine::Vector3 at = point->GetTransform().Position();
            // Being near the mesh is not enough. A point inside an obstacle would find the mesh at
            // the obstacle's edge, so the place found must also lie within 0.3 of the point, both
            // sideways and in height.
            const auto onMesh = mesh.FindNearestPoint(at, near);
            ASSERT_TRUE(onMesh.has_value()) << where << " is off the mesh";
            EXPECT_LT(Flat(onMesh->position, at), 0.3f) << where << " stands in something";
            EXPECT_NEAR(onMesh->position.y, at.y, 0.3f) << where;
            // A point can lie on a piece of mesh that is cut off from the rest. Only a complete
            // path shows that the player can get there.
            const auto path = mesh.FindPath(start, at, Engine::Navigation::AllAreas, near);
            EXPECT_EQ(path.status, Engine::Navigation::PathStatus::Complete) << where << " cannot be reached";
        }

    // The solid props are solid: nothing walks through them, on top of them or inside them.
    for (const char* holder : {"WarehouseGeometry/Racks", "WarehouseGeometry/Containers",
                               "WarehouseGeometry/Goods", "WarehouseGeometry/Forklifts"})
        for (const Engine::GameObject* prop : ChildrenOf(map->Find(holder))) {
            const Engine::Vector3 at = prop->GetTransform().Position();
            // The search box is narrow, so the floor beside a prop is not found, and tall, so mesh
            // under the prop or on top of it is.
            EXPECT_FALSE(
                mesh.FindNearestPoint(at + Engine::Vector3(0, 1.0f, 0), {0.4f, 4.0f, 0.4f}).has_value())
                << holder << "/" << prop->Name() << " can be walked through";
        }
    const Engine::Vector3 trailer = map->Find("WarehouseGeometry/Trailer")->GetTransform().Position();
    const auto underTrailer = mesh.FindNearestPoint(trailer, {0.4f, 5.0f, 0.4f});
    // The message reads the found point, which exists only when this check fails. That works
    // because the streamed text is evaluated only on failure.
    EXPECT_FALSE(underTrailer.has_value())
        << "the trailer can be walked through, at " << underTrailer->position.x << " "
        << underTrailer->position.y << " " << underTrailer->position.z;

    // The dock's platform is only reached up its ramps: the way from the yard to a point on it runs up one.
    const Engine::Vector3 onDock = map->Find("WeaponSpawnPoints/WeaponPoint2")->GetTransform().Position();
    // Makes sure the point really is up on the platform; at floor level the comparison of lengths
    // below would say nothing about the ramps.
    ASSERT_GT(onDock.y, 1.0f);
    const auto path = mesh.FindPath(start, onDock, Engine::Navigation::AllAreas, near);
    ASSERT_EQ(path.status, Engine::Navigation::PathStatus::Complete);
    // The straight line is the shortest way there could be, so a path more than 1 longer has to go
    // round something.
    EXPECT_GT(path.Length(), Flat(start, onDock) + 1.0f) << "round the trailer and up a ramp";
}

// One row for each game mode. The name becomes part of the test's name, so it must be unique and
// made of letters and digits. The member pointer is passed to Open as it is.
struct ModeCase {
    const char* name;
    void (GameModeManager::*choose)();
    bool toilets;  // which monsters come
    int hostiles;  // their spawner's target count (as in Arena)
};

// The fixture is no parameterised test class itself, so the parameter interface is added beside
// it.
class WarehouseModesTest : public WarehouseTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(WarehouseModesTest, SpawnersFillTheMapAndMonstersReachThePlayersSide) {
    const ModeCase& mode = GetParam();
    Engine::Scene* map = Open(mode.choose);
    // The argument picks the side: false counts the hostile targets, true those on the player's
    // side.
    EXPECT_EQ(MyCombat::CombatTargetsHolder::GetCount(false), mode.hostiles);
    EXPECT_GE(MyCombat::CombatTargetsHolder::GetCount(true), 2) << "the allies came";
    // Exactly one of the two monster spawners may be active in a mode.
    EXPECT_EQ(map->Find("ToiletsSpawner")->ActiveSelf(), mode.toilets);
    EXPECT_EQ(map->Find("NextbotSpawner")->ActiveSelf(), !mode.toilets);

    // Searches the scene's roots anew at each call, so monsters that have been switched off or
    // removed since the last call drop out.
    auto monsters = [&] {
        std::vector<const Engine::GameObject*> out;
        for (size_t i = 0; i < map->RootCount(); ++i) {
            const Engine::GameObject* root = map->Root(i);
            const bool monster = mode.toilets ? root->GetBehaviour<Toilet>() != nullptr
                                              : root->GetBehaviour<Nextbot>() != nullptr;
            if (monster && root->ActiveInHierarchy()) out.push_back(root);
        }
        return out;
    };
    ASSERT_EQ(monsters().size(), static_cast<size_t>(mode.hostiles));

    // Gives the smallest distance from a monster to its nearest target on the player's side. With
    // no monster or no target left it stays at the largest float, which cannot pass for an
    // arrival.
    auto closestToPlayersSide = [&] {
        float closest = std::numeric_limits<float>::max();
        for (const Engine::GameObject* m : monsters()) {
            const Engine::Vector3 at = m->GetTransform().Position();
            if (auto* ally = MyCombat::CombatTargetsHolder::GetNearestTarget(at, true))
                closest = std::min(closest, Flat(ally->Position(), at));
        }
        return closest;
    };
    // The way round the warehouse is what is tested, not who wins: the allies hold their fire and stand.
    for (size_t i = 0; i < map->RootCount(); ++i)
        if (auto* brain = map->Root(i)->GetBehaviour<Engine::AiKit::AiController>())
            brain->StopStateMachine();
    // Every monster starts far from the player's side; within 25 s one of them stands beside it.
    float closest = closestToPlayersSide();
    // If a monster already stood close at the start, the walk below would prove nothing.
    EXPECT_GT(closest, 10.0f);
    // 25 * 60 is 1500 frames, or 25 s at 60 frames a second; the loop ends early once a monster is
    // within 2.5.
    for (int frame = 0; frame < 25 * 60 && closest > 2.5f; ++frame) {
        World().Frame();
        // Keeps the smallest distance so far, so a monster that arrives and then moves off or
        // disappears still counts.
        closest = std::min(closest, closestToPlayersSide());
    }
    EXPECT_LE(closest, 2.5f) << "the monsters found their way round the warehouse to the player's side";
}

// The first two modes bring 8 monsters of the Nextbot kind and the last two bring 6 of the Toilet
// kind. The function at the end names each test after its mode instead of its index.
INSTANTIATE_TEST_SUITE_P(
    FourModes, WarehouseModesTest,
    ::testing::Values(ModeCase{"Human", &GameModeManager::SetHumanGameMode, false, 8},
                      ModeCase{"Nextbot", &GameModeManager::SetNextbotGameMode, false, 8},
                      ModeCase{"Agents", &GameModeManager::SetAgentsGameMode, true, 6},
                      ModeCase{"Toilets", &GameModeManager::SetToiletsGameMode, true, 6}),
    [](const auto& test) { return std::string(test.param.name); });
