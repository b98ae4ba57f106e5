#pragma once
// Assertions for programmer errors: a stale handle used, an absent reference dereferenced, a call from the
// wrong thread. Bad data is not a programmer error: broken files and refused descriptions keep their one
// log line and the game goes on.
//
// A failed ENGINE_ASSERT(condition, format, args...) hands the condition, file:line and message to the
// installed handler. The default handler logs them as one error line and aborts, in every build. The code
// after an assertion still takes its safe path (do nothing, return a neutral value), so a handler that
// returns, like the one AssertCapture installs in tests, leaves the program consistent.
#include <fmt/format.h>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct AssertFailure {
    std::string condition;
    std::string file;
    int line = 0;
    std::string message;
};

using AssertHandler = void (*)(const AssertFailure& failure);

/// Installs `handler` (nullptr: the default, log and abort) and returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

/// What ENGINE_ASSERT calls when its condition is false.
[[gnu::cold]] void FailAssert(const char* condition, const char* file, int line, std::string message);

/// Thrown by an AssertCapture in Throw mode.
class AssertionFailed : public std::runtime_error {
public:
    explicit AssertionFailed(AssertFailure failure);
    const AssertFailure& Failure() const { return _failure; }

private:
    AssertFailure _failure;
};

/// For tests: while it lives, failed assertions on any thread are collected instead of aborting, so a test
/// can show that misuse is caught. Record mode returns to the asserting code (which then takes its safe
/// path); Throw mode throws AssertionFailed, for the few assertions that cannot go on (an absent reference).
/// Captures nest: the newest one receives the failures.
class AssertCapture {
public:
    enum class Mode { Record, Throw };
    explicit AssertCapture(Mode mode = Mode::Record);
    ~AssertCapture();
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<AssertFailure> Failures() const;
    size_t Count() const;
    /// True when some failure's message contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear();

private:
    static void Receive(const AssertFailure& failure);
    Mode _mode;
    AssertHandler _previous;
    std::vector<AssertFailure> _failures;
};

}  // namespace Engine

#define ENGINE_ASSERT(condition, ...)                                                         \
    do {                                                                                      \
        if (!(condition)) [[unlikely]]                                                        \
            ::Engine::FailAssert(#condition, __FILE__, __LINE__, ::fmt::format(__VA_ARGS__)); \
    } while (false)
