#pragma once
// An operation that finishes in a later frame (scene loads, web requests). Completion runs on the main
// thread.
#include "engine/core/Event.h"

#include <string>

namespace Engine {

class AsyncOperation {
public:
    bool IsDone() const { return _done; }
    bool Succeeded() const { return _done && _succeeded; }
    float Progress() const { return _done ? 1.0f : _progress; }
    const std::string& Error() const { return _error; }

    /// Raised once when done (also for a failure).
    Event<AsyncOperation&> Completed;

    void SetProgress(float p) { _progress = p; }
    void Finish(bool succeeded, std::string error = {}) {
        if (_done) return;
        _done = true;
        _succeeded = succeeded;
        _error = std::move(error);
        Completed.Raise(*this);
    }

private:
    bool _done = false;
    bool _succeeded = false;
    float _progress = 0;
    std::string _error;
};

}  // namespace Engine
