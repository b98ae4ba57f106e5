#pragma once
// Notes named calls in the order they happen, for tests of callback order: behaviours' lifecycle calls,
// event subscribers, routine steps. A name may carry its detail ("enemy.start@2").
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Testing {

class CallRecorder {
public:
    void Record(std::string call) { _calls.push_back(std::move(call)); }
    void Clear() { _calls.clear(); }

    const std::vector<std::string>& Calls() const { return _calls; }
    bool Empty() const { return _calls.empty(); }
    /// How often exactly `call` was recorded.
    int Count(std::string_view call) const;
    /// All calls, in order, as one line: "a, b, c" ("nothing" when there were none).
    std::string Text() const;

    /// Reads as it is used: EXPECT_TRUE(calls.Were({"a.create", "a.enable"})). On failure it shows both
    /// lists.
    ::testing::AssertionResult Were(std::initializer_list<std::string_view> expected) const;

private:
    std::vector<std::string> _calls;
};

}  // namespace Engine::Testing
