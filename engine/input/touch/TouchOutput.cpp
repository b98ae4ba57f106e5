/*
 * Writes control values and key presses into the input system, remembering between frames the
 * resolved path and which key is down, so that each press is matched by a release of the same key.
 */
#include "engine/input/touch/TouchOutput.h"

namespace Engine::Input {

VirtualControl VirtualOutput::Resolve(InputSystem& input, const std::string& path) {
    // Invalid results are cached too, hence the separate flag.
    if (!_resolved || path != _path) {
        _path = path;
        _resolved = true;
        // FindVirtualControl logs a path it cannot use; once per path text is enough.
        _control = path.empty() ? VirtualControl{} : input.FindVirtualControl(path);
    }
    return _control;
}

void VirtualOutput::Write(InputSystem& input, const std::string& path, Vector2 value) {
    if (const VirtualControl c = Resolve(input, path); c.IsValid()) input.WriteVirtual(c, value);
}

void HoldOutput::Send(InputSystem& input, const HoldEdges& edges, const std::string& path, Key key) {
    if (_down && _key != key) {
        // The authored key changed while held: let the old one go.
        if (_key != Key::Unknown) input.ReleaseKey(_key);
        _key = key;
        if (_key != Key::Unknown) input.PressKey(_key);
    }
    if (!_down && edges.wentDown) {
        _down = true;
        _key = key;
        if (_key != Key::Unknown) input.PressKey(_key);
        _virtual.Write(input, path, Vector2{1, 0});
    }
    // Not an else: for a tap, held is false and wentDown true, so one call presses, writes 1,
    // releases here and ends by writing 0.
    if (_down && !edges.held) {
        _down = false;
        if (_key != Key::Unknown) input.ReleaseKey(_key);
    }
    _virtual.Write(input, path, Vector2{_down ? 1.0f : 0.0f, 0});
}

void HoldOutput::Release(InputSystem& input, const std::string& path) {
    // Releases the remembered key, whatever the button's key is now.
    if (_down && _key != Key::Unknown) input.ReleaseKey(_key);
    if (_down) _virtual.Write(input, path, Vector2{0, 0});
    _down = false;
}

}  // namespace Engine::Input
