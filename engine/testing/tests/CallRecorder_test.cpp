/*
 * Tests the recorder's exact comparison, its failure text, and its counting and clearing. The
 * expected message is spelled out in full, so a change to the wording in Were must be made here
 * too.
 */
#include "engine/testing/CallRecorder.h"

#include <gtest/gtest.h>

using Engine::Testing::CallRecorder;

TEST(CallRecorderTest, WereHoldsOnlyForTheSameCallsInTheSameOrder) {
    CallRecorder calls;
    // An empty recorder equals an empty list.
    EXPECT_TRUE(calls.Were({}));
    calls.Record("a.create");
    calls.Record("a.enable");
    EXPECT_TRUE(calls.Were({"a.create", "a.enable"}));

    struct Case {
        std::initializer_list<std::string_view> expected;
        const char* shown;
    };
    // Each list differs in one way: swapped order, a call missing, a call too many, and nothing
    // expected at all.
    for (const Case& c :
         {Case{{"a.enable", "a.create"}, "a.enable, a.create"}, Case{{"a.create"}, "a.create"},
          Case{{"a.create", "a.enable", "a.start"}, "a.create, a.enable, a.start"}, Case{{}, "nothing"}}) {
        const ::testing::AssertionResult result = calls.Were(c.expected);
        EXPECT_FALSE(result) << c.shown;
        EXPECT_EQ(std::string(result.message()),
                  std::string("the calls were: a.create, a.enable\n    expected: ") + c.shown);
    }
}

TEST(CallRecorderTest, CountsAndTextSeeEveryCallAndClearForgetsThem) {
    CallRecorder calls;
    EXPECT_EQ(calls.Text(), "nothing");
    for (const char* call : {"hit", "hit@2", "hit", "die"})
        calls.Record(call);
    // Count compares whole names, so "hit@2" does not add to "hit".
    EXPECT_EQ(calls.Count("hit"), 2);
    EXPECT_EQ(calls.Count("hit@2"), 1);
    EXPECT_EQ(calls.Count("heal"), 0);
    EXPECT_EQ(calls.Text(), "hit, hit@2, hit, die");
    calls.Clear();
    EXPECT_TRUE(calls.Empty());
}
