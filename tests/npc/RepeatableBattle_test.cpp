// Repeatable runs: the real arena played twice from one seed for a fixed number of frames ends with every
// object in the same pose, and another seed plays a different battle.
#include "GameFixture.h"
#include "engine/core/Assets.h"
#include "engine/settings/Settings.h"
#include "frame/GameModeManager.h"
#include "ui/GamePanel.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

// Boots the whole game, plays the arena for a set number of frames, then flattens every scene's
// object tree into a list of paths and poses and folds that list into one 64-bit hash. PlayArena
// does a full run from boot to teardown and hands back only plain data, so results outlive their
// world. The test compares runs by hash and goes back to the lists only to name the first object
// that differs. Runs share one process, so each clears the asset cache before booting and again
// after its world is gone.
struct Pose {
    std::string path;
    float values[7];  // position, then rotation
};

struct Played {
    std::vector<Pose> poses;  // every object of every scene, in hierarchy order
    uint64_t hash = 14695981039346656037ull;
};

void Collect(const Engine::GameObject& o, Played& run) {
    const Engine::Vector3 p = o.GetTransform().Position();
    const Engine::Quaternion q = o.GetTransform().Rotation();
    // Paths need not be unique, since several monsters share one, so an object is identified by
    // its place in the list.
    run.poses.push_back({o.Path(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w}});
    // A parent comes before its children and siblings keep their order, so a changed order alone
    // changes the hash.
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Collect(*o.Child(i), run);
}

// FNV-1a over the names and the exact bits of every pose.
void Hash(Played& run) {
    auto add = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            run.hash = (run.hash ^ bytes[i]) * 1099511628211ull;
    };
    for (const Pose& pose : run.poses) {
        add(pose.path.data(), pose.path.size());
        // Raw bytes allow no tolerance: even 0.0 and -0.0 count as different.
        add(pose.values, sizeof pose.values);
    }
}

Played PlayArena(uint32_t seed, int frames) {
    Played run;
    // Declared before the booted game, so it is destroyed after it.
    TempFolder data;
    Engine::Assets::ClearCache();
    Game::Booted booted =
        Game::Boot({.assets = GAME_SOURCE_ASSETS, .dataDir = data.Path(), .fixedClock = true, .seed = seed});
    EXPECT_TRUE(booted.ok);
    // EXPECT_TRUE does not end the function, so this return keeps the missing world from being
    // dereferenced.
    if (!booted.ok) return run;
    Engine::World& world = *booted.world;
    EXPECT_TRUE(world.RunUntil(
        [] { return UIManager::Instance && UIManager::Instance->GetPanel<GamePanel>(); }, 300));
    GameModeManager::Instance->SetHumanGameMode();
    GameModeManager::Instance->SetLevelName("Arena");
    EXPECT_TRUE(world.RunUntil([&] { return world.ActiveScene()->Name() == "Arena"; }, 300));
    // Counting starts once the arena is active, so the frames spent waiting above do not shorten
    // the battle.
    world.RunFrames(frames);
    for (Engine::Scene* scene : world.Scenes())
        for (size_t i = 0; i < scene->RootCount(); ++i)
            Collect(*scene->Root(i), run);
    Hash(run);
    // The poses are already copied, so the world can go; it goes before the settings and assets
    // are reset.
    booted.world.reset();
    Engine::Settings::Use(nullptr);
    Engine::Assets::ClearCache();
    return run;
}

// The first object whose pose differs, for the failure message.
std::string FirstDifference(const Played& a, const Played& b) {
    // Walks only the shared length and compares bits as the hash does. If one list has 3 poses and
    // the other 5, and the first 3 agree, the answer is that the counts differ.
    for (size_t i = 0; i < std::min(a.poses.size(), b.poses.size()); ++i)
        if (a.poses[i].path != b.poses[i].path ||
            std::memcmp(a.poses[i].values, b.poses[i].values, sizeof a.poses[i].values) != 0)
            return a.poses[i].path + " / " + b.poses[i].path;
    return a.poses.size() == b.poses.size() ? "none" : "object counts differ";
}

}  // namespace

TEST(RepeatableBattleTest, OneSeedPlaysTheSameBattleTwiceAndAnotherSeedADifferentOne) {
    // 600 frames, ten seconds at 60 frames a second.
    constexpr int frames = 10 * 60;
    const Played first = PlayArena(11, frames);
    const Played again = PlayArena(11, frames);
    const Played other = PlayArena(12, frames);
    // Two empty runs would also have equal hashes, so this and the monster count prove that there
    // was something to compare.
    EXPECT_GT(first.poses.size(), 100u) << "the arena, its monsters and the interface are all counted";
    EXPECT_GE(std::count_if(first.poses.begin(), first.poses.end(),
                            [](const Pose& p) { return p.path == "Nextbot"; }),
              8)
        << "the battle is under way";
    EXPECT_EQ(first.hash, again.hash) << "first difference: " << FirstDifference(first, again);
    EXPECT_NE(first.hash, other.hash) << "another seed spawns other monsters in other places";
}
