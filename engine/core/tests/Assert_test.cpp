/*
 * Checks what a failed ENGINE_ASSERT does under a custom handler, under the default one and under
 * nested or throwing captures. The first four tests provoke failures by passing negative numbers
 * to Checked; the last dereferences a Ref whose object is gone. Handlers and captures outlive a
 * single call, so each test must take its own down before the next runs.
 */
#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine;

namespace {

// Must point at a live vector whenever Remember is installed, since Remember dereferences it
// unchecked.
std::vector<AssertFailure>* g_seen = nullptr;
void Remember(const AssertFailure& failure) {
    g_seen->push_back(failure);
}

int Checked(int value) {
    ENGINE_ASSERT(value >= 0, "value {} is negative", value);
    return value < 0 ? 0 : value;  // the safe path, taken when a handler returns
}

}  // namespace

TEST(Assert, AFailedAssertionGivesTheHandlerItsConditionPlaceAndMessage) {
    std::vector<AssertFailure> seen;
    g_seen = &seen;
    const AssertHandler previous = SetAssertHandler(&Remember);
    EXPECT_EQ(Checked(5), 5);
    EXPECT_EQ(Checked(-2), 0);
    // Restored before the ASSERT below, which returns from the test on failure and would leave
    // Remember writing to a dead vector.
    SetAssertHandler(previous);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].condition, "value >= 0");
    EXPECT_EQ(seen[0].message, "value -2 is negative");
    EXPECT_NE(seen[0].file.find("Assert_test.cpp"), std::string::npos);
    EXPECT_GT(seen[0].line, 0);
}

TEST(Assert, ByDefaultAFailureIsLoggedWithItsPlaceAndStopsTheProgram) {
    // Death tests in this style re-run the test binary for the child process, which is safer once
    // threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(Checked(-1),
                 "Assert_test.cpp:[0-9]+: assertion failed \\(value >= 0\\): value -1 is negative");
}

TEST(Assert, CapturesNestAndRestoreTheHandlerBefore) {
    AssertCapture outer;
    {
        AssertCapture inner;
        Checked(-1);
        EXPECT_EQ(inner.Count(), 1u);
        EXPECT_TRUE(inner.Contains("-1 is negative"));
    }
    EXPECT_EQ(outer.Count(), 0u) << "the newest capture received it";
    std::thread worker([] { Checked(-3); });
    worker.join();
    EXPECT_TRUE(outer.Contains("-3")) << "failures on other threads are caught too";
    outer.Clear();
    EXPECT_EQ(outer.Count(), 0u);
}

TEST(Assert, ThrowingCaptureStopsTheAssertingCode) {
    AssertCapture capture(AssertCapture::Mode::Throw);
    try {
        Checked(-4);
        ADD_FAILURE() << "did not throw";
    } catch (const AssertionFailed& e) {
        EXPECT_EQ(e.Failure().message, "value -4 is negative");
    }
}

TEST(Assert, DereferencingAnAbsentReferenceAsserts) {
    World world({.fixedClock = true});
    GameObject* object = GameObject::Create("Doomed");
    Ref<GameObject> ref = object;
    EXPECT_EQ(ref->Name(), "Doomed");
    // Destruction is deferred to the end of the frame, so the reference turns false only after
    // Frame.
    Destroy(object);
    world.Frame();
    ASSERT_FALSE(ref);
    {
        // The inner scope removes the capture, so the death test below meets the default handler.
        AssertCapture capture(AssertCapture::Mode::Throw);
        EXPECT_THROW((void)ref->Name(), AssertionFailed);
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH((void)ref->Name(), "assertion failed .*destroyed or missing object was dereferenced");
}
