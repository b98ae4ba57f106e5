#pragma once
// On-screen controls take effect in the frame after the pointer events that moved them, the same as a
// virtual control written into the input system. A control publishes its state once per frame (OnFrame);
// readers in the following frame see that publication, and a state nobody published last frame reads as
// rest (a disabled control lets go).
#include <algorithm>
#include <vector>

namespace Engine::Input {

template <class T>
class Published {
public:
    /// Publishes the state of frame `frame`, seen by readers from frame + 1.
    void Publish(long long frame, const T& state) {
        if (frame > _nextFrame) {
            _shown = _next;
            _shownFrame = _nextFrame;
        }
        _next = state;
        _nextFrame = frame;
    }
    /// The state as seen in frame `frame`: what was published in frame - 1, else rest.
    T Read(long long frame) const {
        if (_nextFrame == frame - 1) return _next;
        if (_nextFrame == frame && _shownFrame == frame - 1) return _shown;
        return T{};
    }

private:
    T _shown{};
    T _next{};
    long long _shownFrame = -2;
    long long _nextFrame = -2;
};

/// Held state of a control pressed by any number of pointers, with the edges since the last Take().
struct HoldEdges {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
};

class HoldTracker {
public:
    /// Returns false when that pointer already holds it.
    bool Press(int pointer) {
        if (Holds(pointer)) return false;
        if (_pointers.empty()) _wentDown = true;
        _pointers.push_back(pointer);
        return true;
    }
    /// Returns false when that pointer did not hold it.
    bool Release(int pointer) {
        auto it = std::find(_pointers.begin(), _pointers.end(), pointer);
        if (it == _pointers.end()) return false;
        _pointers.erase(it);
        if (_pointers.empty()) _wentUp = true;
        return true;
    }
    void ReleaseAll() {
        if (!_pointers.empty()) _wentUp = true;
        _pointers.clear();
    }
    bool Holds(int pointer) const {
        return std::find(_pointers.begin(), _pointers.end(), pointer) != _pointers.end();
    }
    bool Held() const { return !_pointers.empty(); }
    /// The state now and the edges since the previous call, which it forgets.
    HoldEdges Take() {
        HoldEdges e{Held(), _wentDown, _wentUp};
        _wentDown = _wentUp = false;
        return e;
    }

private:
    std::vector<int> _pointers;
    bool _wentDown = false;
    bool _wentUp = false;
};

}  // namespace Engine::Input
