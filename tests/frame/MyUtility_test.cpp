/*
 * Checks that equal durations share one wait object and that random picks honour exclusions and
 * the seed. A small behaviour counts finished waits, so overlapping routines on one shared wait
 * can be told apart. The random tests first create a World, whose seed decides the picks.
 */
#include "frame/MyUtility.h"
#include "GameFixture.h"
#include "engine/core/ReflectImpl.h"

#include <set>

namespace {

class Waiter : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(Waiter, Engine::Behaviour)
public:
    int done = 0;
    Engine::Routine WaitShared() {
        co_await MyUtility::GetWait(0.3f);
        ++done;
    }
};

}  // namespace

ENGINE_REGISTER(Waiter) {}

class MyUtilityTest : public GameTest::WorldFixture {};

TEST_F(MyUtilityTest, OneSharedWaitPerDurationServesSeveralRoutinesAtOnce) {
    EXPECT_EQ(&MyUtility::GetWait(0.3f), &MyUtility::GetWait(0.3f));
    EXPECT_NE(&MyUtility::GetWait(0.3f), &MyUtility::GetWait(0.5f));
    auto* w = Engine::GameObject::Create("W")->AddBehaviour<Waiter>();
    w->StartRoutine(w->WaitShared());
    _world->RunFrames(9);
    w->StartRoutine(w->WaitShared());
    // The second routine is only 10 frames (0.17 s) into its wait here; 10 more bring it to 0.33
    // s.
    _world->RunFrames(10);  // 0.32 s after the first started
    EXPECT_EQ(w->done, 1);
    _world->RunFrames(10);
    EXPECT_EQ(w->done, 2);
}

TEST(StaticFunctions, RandomElementSkipsExcludedAndCoversTheRest) {
    Engine::World world;
    const std::vector<int> all{1, 2, 3, 4};
    EXPECT_EQ(StaticFunctions::GetRandomElement(all, {1, 2, 4}), 3);
    std::set<int> seen;
    // With 200 draws, missing one of three allowed values by chance is practically impossible.
    for (int i = 0; i < 200; ++i)
        seen.insert(StaticFunctions::GetRandomElement(all, {2}));
    EXPECT_EQ(seen, (std::set<int>{1, 3, 4}));
}

TEST(StaticFunctions, RandomElementsRepeatWithTheWorldsSeed) {
    auto picks = [](uint32_t seed) {
        Engine::World world({.seed = seed});
        const std::vector<int> all{1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<int> out;
        for (int i = 0; i < 32; ++i)
            out.push_back(StaticFunctions::GetRandomElement(all, {}));
        return out;
    };
    EXPECT_EQ(picks(5), picks(5));
    EXPECT_NE(picks(5), picks(6));
}
