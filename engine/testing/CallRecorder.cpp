/*
 * Checks recorded calls against an expected list and words the failure message. One joining helper
 * renders both lists, so they read alike in that message.
 */
#include "engine/testing/CallRecorder.h"

#include <algorithm>

namespace Engine::Testing {

namespace {
// A template because it takes both the recorder's strings and the string views of an expected
// list.
template <class List>
std::string Join(const List& calls) {
    if (calls.size() == 0) return "nothing";
    std::string text;
    for (const auto& call : calls) {
        if (!text.empty()) text += ", ";
        text += call;
    }
    return text;
}
}  // namespace

int CallRecorder::Count(std::string_view call) const {
    return static_cast<int>(std::count(_calls.begin(), _calls.end(), call));
}

std::string CallRecorder::Text() const {
    return Join(_calls);
}

::testing::AssertionResult CallRecorder::Were(std::initializer_list<std::string_view> expected) const {
    // The four-iterator form compares lengths too, so a missing or extra call at the end fails.
    if (std::equal(_calls.begin(), _calls.end(), expected.begin(), expected.end()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the calls were: " << Text() << "\n    expected: " << Join(expected);
}

}  // namespace Engine::Testing
