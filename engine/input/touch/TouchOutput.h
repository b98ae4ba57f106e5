#pragma once
// What on-screen controls send to the input system each frame.
#include "engine/input/InputSystem.h"
#include "engine/input/touch/Published.h"

#include <string>

namespace Engine::Input {

/// A virtual control path resolved once (again only when the path text changes). An empty path is no
/// output; a path that is not a virtual control logs once and stays silent.
class VirtualOutput {
public:
    /// The control for `path`, or an invalid one.
    VirtualControl Resolve(InputSystem& input, const std::string& path);
    void Write(InputSystem& input, const std::string& path, Vector2 value);

private:
    std::string _path;
    bool _resolved = false;
    VirtualControl _control;
};

/// A held state sent as 1/0 into a virtual control and as a key press. A press and release between two
/// frames still reaches the input system as both, so actions see started and canceled.
class HoldOutput {
public:
    void Send(InputSystem& input, const HoldEdges& edges, const std::string& path, Key key);
    /// Lets go of whatever is held (the control was disabled).
    void Release(InputSystem& input, const std::string& path);

private:
    VirtualOutput _virtual;
    bool _down = false;
    Key _key = Key::Unknown;  // the key pressed while _down
};

}  // namespace Engine::Input
