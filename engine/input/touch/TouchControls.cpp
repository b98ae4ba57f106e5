/*
 * Answers axis and key queries by combining what the registered on-screen controls show for the
 * current frame, plus the keyboard state for keys. Nothing is cached: each query walks the
 * registry again.
 */
#include "engine/input/touch/TouchControls.h"

#include "engine/input/InputSystem.h"
#include "engine/input/touch/TouchButton.h"
#include "engine/input/touch/TouchJoystick.h"
#include "engine/input/touch/TouchPad.h"
#include "engine/input/touch/TouchRegistry.h"

#include <cmath>
#include <optional>

namespace Engine::Input {

namespace {

std::optional<float> Strongest(std::string_view name) {
    std::optional<float> best;
    auto consider = [&best](std::optional<float> v) {
        // On equal magnitude the first one found stays. Pad values are not limited to 1, so a pad
        // at -5 beats a stick at 0.9, and the sign is kept.
        if (v && (!best || std::abs(*v) > std::abs(*best))) best = v;
    };
    TouchRegistry::ForEach<TouchJoystick>([&](const TouchJoystick& j) { consider(j.Axis(name)); });
    TouchRegistry::ForEach<TouchPad>([&](const TouchPad& p) { consider(p.Axis(name)); });
    return best;
}

/// The key's state from every source: held now, went down, went up, held across (held before and still).
struct KeySources {
    bool held = false;
    bool wentDown = false;
    bool wentUp = false;
    bool heldAcross = false;

    void Add(bool h, bool down, bool up) {
        held = held || h;
        wentDown = wentDown || down;
        wentUp = wentUp || up;
        // Held without a down edge this frame means it was held before as well.
        heldAcross = heldAcross || (h && !down);
    }
};

KeySources Sources(Key key) {
    KeySources s;
    // Unknown is the default key of a TouchButton, so without this every button with no key would
    // match.
    if (key == Key::Unknown) return s;
    if (const InputSystem* input = InputSystem::Find())
        s.Add(input->KeyHeld(key), input->KeyWentDown(key), input->KeyWentUp(key));
    TouchRegistry::ForEach<TouchButton>([&](const TouchButton& b) {
        // A button that presses its key in the input system is already counted there.
        if (b.key != key || b.pressInputKey) return;
        const HoldEdges e = b.State();
        s.Add(e.held, e.wentDown, e.wentUp);
    });
    return s;
}

}  // namespace

float TouchControls::GetAxis(std::string_view name) {
    return Strongest(name).value_or(0.0f);
}

bool TouchControls::HasAxis(std::string_view name) {
    return Strongest(name).has_value();
}

bool TouchControls::KeyHeld(Key key) {
    return Sources(key).held;
}

bool TouchControls::KeyWentDown(Key key) {
    const KeySources s = Sources(key);
    // With E held on the keyboard, pressing an on-screen E sets wentDown, but the keyboard sets
    // heldAcross, so no new press is reported.
    return s.wentDown && !s.heldAcross;
}

bool TouchControls::KeyWentUp(Key key) {
    const KeySources s = Sources(key);
    // For a tap within one frame held is false while both edges are set, so it reports down and up
    // together.
    return s.wentUp && !s.held;
}

}  // namespace Engine::Input
