/*
 * Routes failed assertions to one process-wide handler, which logs and aborts unless another is
 * installed. A failure goes from FailAssert to the current handler; while an AssertCapture lives
 * that is Receive, which passes it to the newest capture on a shared stack. One mutex guards that
 * stack and the failure lists of all captures. Captures restore the handler they replaced, so they
 * should end in the reverse order of their creation.
 */
#include "engine/core/Assert.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace Engine {
namespace {

void LogAndAbort(const AssertFailure& f) {
    Log::Error("{}:{}: assertion failed ({}): {}", f.file, f.line, f.condition, f.message);
    std::abort();
}

// Never null, since SetAssertHandler swaps nullptr for the default; FailAssert can therefore call
// it unchecked.
std::atomic<AssertHandler> g_handler{&LogAndAbort};

// Failures may come from worker threads while a test reads them.
struct Captures {
    std::mutex mutex;
    std::vector<AssertCapture*> stack;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Captures& GetCaptures() {
    static Captures captures;
    return captures;
}

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    return g_handler.exchange(handler ? handler : &LogAndAbort);
}

void FailAssert(const char* condition, const char* file, int line, std::string message) {
    g_handler.load()({condition, file, line, std::move(message)});
}

void AbsentReference() {
    FailAssert("reference is present", __FILE__, __LINE__,
               "a reference to a destroyed or missing object was dereferenced");
    // Nothing can be returned in place of the object: a handler that comes back still ends here.
    Log::Error("The assertion handler returned from an absent reference; stopping");
    std::abort();
}

// The base class is initialised first and copies the message before the failure is moved into the
// member.
AssertionFailed::AssertionFailed(AssertFailure failure)
    : std::runtime_error(failure.message), _failure(std::move(failure)) {}

AssertCapture::AssertCapture(Mode mode) : _mode(mode) {
    Captures& c = GetCaptures();
    std::lock_guard lock(c.mutex);
    // Pushed before the handler is installed, so Receive finds a capture on the stack.
    c.stack.push_back(this);
    _previous = SetAssertHandler(&AssertCapture::Receive);
}

AssertCapture::~AssertCapture() {
    Captures& c = GetCaptures();
    std::lock_guard lock(c.mutex);
    std::erase(c.stack, this);
    SetAssertHandler(_previous);
}

void AssertCapture::Receive(const AssertFailure& failure) {
    Captures& c = GetCaptures();
    std::unique_lock lock(c.mutex);
    if (c.stack.empty()) {  // cannot happen while the handler is installed; be safe anyway
        lock.unlock();
        LogAndAbort(failure);
    }
    // The reference is used under the lock; the capture's destructor takes the same lock and
    // cannot finish meanwhile.
    AssertCapture& capture = *c.stack.back();
    if (capture._mode == Mode::Throw) {
        lock.unlock();
        throw AssertionFailed(failure);
    }
    capture._failures.push_back(failure);
}

std::vector<AssertFailure> AssertCapture::Failures() const {
    // Returns a copy, so other threads can add failures while the caller reads.
    std::lock_guard lock(GetCaptures().mutex);
    return _failures;
}

size_t AssertCapture::Count() const {
    std::lock_guard lock(GetCaptures().mutex);
    return _failures.size();
}

bool AssertCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(GetCaptures().mutex);
    return std::any_of(_failures.begin(), _failures.end(),
                       [&](const AssertFailure& f) { return f.message.find(fragment) != std::string::npos; });
}

void AssertCapture::Clear() {
    std::lock_guard lock(GetCaptures().mutex);
    _failures.clear();
}

}  // namespace Engine
