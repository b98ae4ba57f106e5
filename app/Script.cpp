/*
 * Runs a text script against the live game, one command per line, for unattended play and checks.
 * ScriptRunner::Parse turns the text into steps and checks numbers and control names, so such
 * mistakes show before anything runs. Run then takes the steps in order through Step, which passes
 * playing commands to Play, and stops at the first failure with a report of the game's state.
 * Commands that take time advance the world through Frame, where a quit signal is noticed. Keys,
 * mouse and fingers are raised as SDL events on the display's list, the one real events use, while
 * gamepad input goes straight to the input system.
 */
#include "app/Script.h"

#include "combat/HealthController.h"
#include "engine/core/Cursor.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Keys.h"
#include "engine/render/behaviours/RenderWorld.h"
#include "engine/ui/Button.h"
#include "frame/GameFlowManager.h"
#include "player/character/PlayerController.h"
#include "ui/UIManager.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>

namespace Game {
namespace {

// Argument counts of the commands that are not playing commands. 99 means any number, and "until"
// may also leave out its last argument, the seconds.
const std::map<std::string, size_t> kArity = {
    {"wait", 1}, {"frames", 1}, {"click", 1}, {"until", 3}, {"expect", 2},
    {"call", 1}, {"state", 0},  {"dump", 0},  {"log", 99},
};

// Calls the parent before its children, inactive objects included. The callback cannot end the
// walk; it can only ignore what comes later.
void Visit(Engine::GameObject* o, const std::function<void(Engine::GameObject*)>& fn) {
    fn(o);
    for (size_t i = 0; i < o->ChildCount(); ++i)
        Visit(o->Child(i), fn);
}

// The class name must match exactly, and a panel under an inactive parent counts as closed. With
// no UIManager nothing is open, so "expect nopanel" then holds.
bool PanelOpen(const std::string& className) {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return false;
    for (PanelUI* p : ui->ActivePanels())
        if (p->GetType().name == className && p->GetGameObject().ActiveInHierarchy()) return true;
    return false;
}

std::string ActiveSceneName(const Engine::World& w) {
    return w.ActiveScene() ? w.ActiveScene()->Name() : "(none)";
}

// Zero until a quit signal arrives, then its number. It is not reset, so a later run in the same
// process stops at its first frame. A signal handler may write this type without a data race.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    // Just stores the number, since little else is allowed inside a handler; ScriptRunner::Frame
    // acts on it between frames.
    gStopSignal = signal;
}

// A finite number from low to high, written in full (no trailing characters).
std::optional<double> Number(const std::string& word, double low, double high) {
    // strtod leaves `end` at the start when it read nothing and before the first character it
    // could not use, so "abc" and "2s" both fail. "inf" and "nan" do parse and need the isfinite
    // test.
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// How each playing command is written, for the error of a line that is not.
const std::map<std::string, std::string> kPlayingUsage = {
    {"press", "\"press CONTROL\""},
    {"release", "\"release CONTROL\""},
    {"tap", "\"tap CONTROL\""},
    {"hold", "\"hold CONTROL for SECONDS\""},
    {"move", "\"move pointer DX DY\""},
    {"pointer", "\"pointer X Y\""},
    {"scroll", "\"scroll STEPS\""},
    {"finger", "\"finger N down X Y\", \"finger N move DX DY [over FRAMES]\" or \"finger N up\""},
    {"drag", "\"drag X Y to X2 Y2 over FRAMES\""},
    {"stick", "\"stick X Y\" or \"stick left|right X Y\""},
    {"trigger", "\"trigger left|right VALUE\""},
};

// A whole number from low to high, written in full.
std::optional<long> Whole(const std::string& word, long low, long high) {
    long value = 0;
    // from_chars takes no plus sign and no fraction, so "+5" and "5.0" are refused. A value too
    // big for long reports an error instead of wrapping.
    const auto [end, failed] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (failed != std::errc() || end != word.data() + word.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

// Covers the same three name tables SetControl searches, so a name accepted here is found again at
// run time.
bool KnownControl(const std::string& name) {
    return Engine::Input::FindKey(name) || Engine::Input::FindMouseButton(name) ||
           Engine::Input::FindGamepadButton(name);
}

// Checks the shape, control names and numbers of a playing command. Empty when the step is good.
std::string CheckPlaying(ScriptStep& step) {
    const std::vector<std::string>& w = step.words;
    const std::string& cmd = w[0];
    // at() throws for a command outside the table; Parse looks the command up before calling.
    const std::string usage = fmt::format("\"{}\" is written {}", cmd, kPlayingUsage.at(cmd));
    // Appends the number at `i` when it is within its range; the reason otherwise.
    auto number = [&](size_t i, double low, double high, const char* what) -> std::string {
        const auto value = Number(w[i], low, high);
        if (!value)
            return fmt::format("\"{}\" takes {} from {} to {}, not \"{}\"", cmd, what, low, high, w[i]);
        // Play reads these numbers by index, so the order of pushes below is the layout it relies
        // on.
        step.numbers.push_back(*value);
        return {};
    };
    auto frames = [&](size_t i) -> std::string {
        const auto value = Whole(w[i], 1, kMaxFrames);
        if (!value)
            return fmt::format("\"{}\" moves over a whole number of frames from 1 to {}, not \"{}\"", cmd,
                               kMaxFrames, w[i]);
        step.numbers.push_back(static_cast<double>(*value));
        return {};
    };
    // Gives the first reason that is not empty. All checks in the braces have already run by then,
    // left to right, which is what puts the numbers into the step in written order.
    auto first = [](std::initializer_list<std::string> reasons) {
        for (const std::string& r : reasons)
            if (!r.empty()) return r;
        return std::string();
    };
    auto control = [&](size_t i) -> std::string {
        return KnownControl(w[i]) ? std::string()
                                  : fmt::format("\"{}\": no key or button is called \"{}\"", cmd, w[i]);
    };
    const double p = kMaxPixels;
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
        // In each branch the word count is tested before any argument is touched, because the
        // helpers index the words without a check.
        if (w.size() != 2) return usage;
        return control(1);
    }
    if (cmd == "hold") {
        if (w.size() != 4 || w[2] != "for") return usage;
        return first({control(1), number(3, 0, kMaxWaitSeconds, "seconds")});
    }
    if (cmd == "move") {
        if (w.size() != 4 || w[1] != "pointer") return usage;
        return first({number(2, -p, p, "pixels"), number(3, -p, p, "pixels")});
    }
    if (cmd == "pointer") {
        if (w.size() != 3) return usage;
        return first({number(1, 0, p, "pixels"), number(2, 0, p, "pixels")});
    }
    if (cmd == "scroll") {
        if (w.size() != 2) return usage;
        return number(1, -kMaxScrollSteps, kMaxScrollSteps, "steps");
    }
    if (cmd == "finger") {
        if (w.size() < 3) return usage;
        const auto id = Whole(w[1], 0, kScriptFingers - 1);
        if (!id)
            return fmt::format("\"finger\" takes a finger from 0 to {}, not \"{}\"", kScriptFingers - 1,
                               w[1]);
        // The finger number is always first, so a position or motion that follows starts at index
        // 1.
        step.numbers.push_back(static_cast<double>(*id));
        if (w[2] == "down" && w.size() == 5)
            return first({number(3, 0, p, "pixels"), number(4, 0, p, "pixels")});
        // The frame count is pushed only when "over" is written. "finger 0 move 30 0 over 10"
        // gives the numbers 0, 30, 0, 10, and Play tells the two forms apart by that fourth
        // number.
        if (w[2] == "move" && (w.size() == 5 || (w.size() == 7 && w[5] == "over")))
            return first(
                {number(3, -p, p, "pixels"), number(4, -p, p, "pixels"), w.size() == 7 ? frames(6) : ""});
        if (w[2] == "up" && w.size() == 3) return {};
        return usage;
    }
    if (cmd == "drag") {
        if (w.size() != 8 || w[3] != "to" || w[6] != "over") return usage;
        // The numbers end up as start x and y at 0 and 1, end x and y at 2 and 3, and frames at 4.
        return first({number(1, 0, p, "pixels"), number(2, 0, p, "pixels"), number(4, 0, p, "pixels"),
                      number(5, 0, p, "pixels"), frames(7)});
    }
    if (cmd == "stick") {
        const bool named = w.size() == 4 && (w[1] == "left" || w[1] == "right");
        if (w.size() != 3 && !named) return usage;
        // The side becomes a number, 0 for left and 1 for right, and a stick with no side is the
        // left one. "stick right 0.5 -1" gives 1, 0.5, -1.
        step.numbers.push_back(named && w[1] == "right" ? 1 : 0);
        const size_t x = named ? 2 : 1;
        return first({number(x, -1, 1, "an axis"), number(x + 1, -1, 1, "an axis")});
    }
    if (cmd == "trigger") {
        if (w.size() != 3 || (w[1] != "left" && w[1] != "right")) return usage;
        step.numbers.push_back(w[1] == "right" ? 1 : 0);
        return number(2, 0, 1, "a value");
    }
    return usage;
}

// Checks the numbers of the commands that wait, so that every wait ends. Empty when the step is good.
std::string CheckArguments(ScriptStep& step) {
    // The results go into step.number, which Step reads, not into the list that playing commands
    // use. Parse has already checked the word count, so the indexes below exist.
    const std::string& cmd = step.words[0];
    auto quoted = [](const std::string& w) { return "\"" + w + "\""; };
    if (cmd == "wait") {
        const auto seconds = Number(step.words[1], 0, kMaxWaitSeconds);
        if (!seconds)
            return fmt::format("\"wait\" takes seconds from 0 to {}, not {}", kMaxWaitSeconds,
                               quoted(step.words[1]));
        step.number = *seconds;
    } else if (cmd == "frames") {
        // Starts at -1, but it is the parser's error and end tests that reject a word without
        // digits; the range test then rejects negatives and counts over the limit.
        long count = -1;
        const std::string& w = step.words[1];
        const auto [end, failed] = std::from_chars(w.data(), w.data() + w.size(), count);
        if (failed != std::errc() || end != w.data() + w.size() || count < 0 || count > kMaxFrames)
            return fmt::format("\"frames\" takes a whole number from 0 to {}, not {}", kMaxFrames, quoted(w));
        step.number = static_cast<double>(count);
    } else if (cmd == "until") {
        if (step.words[1] != "scene" && step.words[1] != "panel")
            return "\"until\" takes \"scene\" or \"panel\"";
        // Four words are the command, the kind, the name and the seconds; with three, this default
        // limit stays.
        step.number = kDefaultUntilSeconds;
        if (step.words.size() == 4) {
            const auto seconds = Number(step.words[3], 0, kMaxWaitSeconds);
            if (!seconds)
                return fmt::format("\"until\" gives up after seconds from 0 to {}, not {}", kMaxWaitSeconds,
                                   quoted(step.words[3]));
            step.number = *seconds;
        }
    } else if (cmd == "expect" && step.words[1] == "timescale") {
        // Negative values are refused as well as non-numbers. The other expectations take names
        // and are judged when the step runs.
        const auto value = Number(step.words[2], 0, std::numeric_limits<double>::max());
        if (!value) return "\"expect timescale\" takes a number, not " + quoted(step.words[2]);
        step.number = *value;
    }
    return {};
}

}  // namespace

void StopScriptsOnQuitSignals() {
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
}

// Finds the first object whose path is `path` or ends with it, scene by scene and each parent
// before its children. Inactive objects count too. Null when there is none.
Engine::GameObject* FindByPath(const Engine::World& world, const std::string& path) {
    Engine::GameObject* found = nullptr;
    for (Engine::Scene* s : world.Scenes())
        for (size_t i = 0; i < s->RootCount() && !found; ++i)
            Visit(s->Root(i), [&](Engine::GameObject* o) {
                // Visit carries on after a match, so later objects must not replace the first.
                if (found) return;
                const std::string p = o->Path();
                // The end of a path matches only at a slash: "Canvas/Play" finds
                // "Menu/Canvas/Play" but not "Menu/BigCanvas/Play". The size test also keeps the
                // index before the match from going below zero.
                if (p == path ||
                    (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
                    found = o;
            });
    return found;
}

// Adds the script's steps to `steps`. It stops at the first bad line, and the steps before that
// line stay in the list, so a caller should use the list only when this returns true.
bool ScriptRunner::Parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines and comments are skipped, so errors name the line an editor
        // shows.
        ++number;
        // A hash starts a comment anywhere on a line, also inside the text of "log".
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptStep step;
        step.line = number;
        // Kept beside the words because "log" and "expect" read their text from the line itself.
        step.text = line;
        for (std::string w; words >> w;)
            step.words.push_back(w);
        if (step.words.empty()) continue;
        // Playing commands have several shapes, so they are checked by CheckPlaying and skip the
        // plain argument count.
        if (kPlayingUsage.contains(step.words[0])) {
            if (const std::string why = CheckPlaying(step); !why.empty()) {
                error = "line " + std::to_string(number) + ": " + why;
                return false;
            }
            steps.push_back(std::move(step));
            continue;
        }
        auto it = kArity.find(step.words[0]);
        if (it == kArity.end()) {
            error = "line " + std::to_string(number) + ": unknown command \"" + step.words[0] + "\"";
            return false;
        }
        const size_t args = step.words.size() - 1;
        // "until scene Arena" has two arguments and "until scene Arena 5" has three; both pass.
        const bool ok = it->second == 99 || args == it->second || (step.words[0] == "until" && args == 2);
        if (!ok) {
            error = "line " + std::to_string(number) + ": \"" + step.words[0] + "\" takes " +
                    std::to_string(it->second) + " argument(s)";
            return false;
        }
        if (const std::string why = CheckArguments(step); !why.empty()) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

// Serves the "state" command and the report after a failed step, and copes with no active scene
// and no UIManager.
std::string ScriptRunner::State() const {
    std::ostringstream s;
    s << "active scene: " << ActiveSceneName(_world) << "\nloaded scenes:";
    for (Engine::Scene* sc : _world.Scenes())
        s << " " << sc->Name();
    s << "\nopen panels:";
    if (UIManager* ui = UIManager::Instance.Get())
        for (PanelUI* p : ui->ActivePanels())
            if (p->GetGameObject().ActiveInHierarchy()) s << " " << p->GetType().name;
    s << "\ntime scale: " << Engine::Time::TimeScale() << "\nframe: " << Engine::Time::FrameCount() << "\n";
    return s.str();
}

ScriptResult ScriptRunner::Run(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& step : steps) {
        // Flushed, so that whoever watches the output sees how far the run got.
        _out << "> " << step.text << std::endl;
        std::string failure;
        if (!Step(step, failure)) {
            // Tells a run that was asked to quit from one whose check failed; the number also goes
            // into the result for the caller.
            const int signal = gStopSignal;
            _out << (signal ? "STOPPED" : "FAILED") << " at line " << step.line << ": " << failure << "\n"
                 << State();
            return {false, step.line, failure, signal};
        }
    }
    return {};
}

// Every frame a script runs goes through here, so a long wait ends at the next frame after a quit
// signal. Steps that run no frame do not notice the signal.
bool ScriptRunner::Frame(std::string& failure) {
    if (const int signal = gStopSignal) {
        failure = "stopped by signal " + std::to_string(signal);
        return false;
    }
    _world.Frame();
    return true;
}

// Runs one step. False means the script must stop and `failure` says why; the returns below set
// the text and yield false in one comma expression.
bool ScriptRunner::Step(const ScriptStep& step, std::string& failure) {
    const std::string& cmd = step.words[0];
    auto arg = [&](size_t i) -> const std::string& { return step.words[i]; };
    if (kPlayingUsage.contains(cmd)) return Play(step, failure);

    if (cmd == "wait") {
        // The limit is on RealTime and not on the scaled game clock. "wait 0" runs no frame at
        // all.
        const double until = Engine::Time::RealTime() + step.number;
        while (Engine::Time::RealTime() < until)
            if (!Frame(failure)) return false;
        return true;
    }
    if (cmd == "frames") {
        for (long i = 0; i < static_cast<long>(step.number); ++i)
            if (!Frame(failure)) return false;
        return true;
    }
    if (cmd == "click") {
        Engine::GameObject* o = FindByPath(_world, arg(1));
        if (!o) return failure = "no object at \"" + arg(1) + "\"", false;
        // The button is pressed directly, without a pointer event, so nothing here tests whether
        // something covers it on screen.
        auto* button = o->GetBehaviour<Engine::UI::Button>();
        // fmt rather than "\"" + text: g++ 12 sees a false overlap (-Wrestrict) in the inlined concatenation.
        if (!button) return failure = fmt::format("\"{}\" has no button", o->Path()), false;
        if (!button->Click())
            return failure = fmt::format("\"{}\" is not active or not interactable", o->Path()), false;
        return true;
    }
    if (cmd == "until") {
        std::function<bool()> done;
        if (arg(1) == "scene")
            done = [&] { return ActiveSceneName(_world) == arg(2); };
        else
            done = [&] { return PanelOpen(arg(2)); };
        const double limit = Engine::Time::RealTime() + step.number;
        // The condition is tested before the clock, so one that already holds passes without a
        // frame, and one met in the very last frame still counts.
        while (!done()) {
            if (Engine::Time::RealTime() >= limit)
                return failure = fmt::format("{} \"{}\" not reached in {} s", arg(1), arg(2), step.number),
                       false;
            if (!Frame(failure)) return false;
        }
        return true;
    }
    if (cmd == "expect") {
        const std::string& what = arg(1);
        // Takes the rest of the line after the expectation's name. "expect" itself contains none
        // of the names, so the first match is the right one.
        const size_t space = step.text.find(what) + what.size();
        std::string value = step.text.substr(space);
        value.erase(0, value.find_first_not_of(" \t"));
        // The carriage return is trimmed for scripts saved with Windows line ends.
        value.erase(value.find_last_not_of(" \t\r") + 1);
        if (what == "scene") {
            if (ActiveSceneName(_world) == value) return true;
            return failure = "active scene is \"" + ActiveSceneName(_world) + "\", not \"" + value + "\"",
                   false;
        }
        if (what == "loaded") {
            if (_world.IsSceneLoaded(value)) return true;
            return failure = "scene \"" + value + "\" is not loaded", false;
        }
        if (what == "panel" || what == "nopanel") {
            // One comparison serves both words: for "panel" open must equal true, for "nopanel" it
            // must equal false.
            if (PanelOpen(value) == (what == "panel")) return true;
            return failure = "panel " + value + (what == "panel" ? " is not open" : " is open"), false;
        }
        if (what == "active" || what == "inactive") {
            Engine::GameObject* o = FindByPath(_world, value);
            if (!o) return failure = "no object at \"" + value + "\"", false;
            // The same pattern: the state must equal whether the word was "active". An object that
            // is not found fails both.
            if (o->ActiveInHierarchy() == (what == "active")) return true;
            return failure =
                       fmt::format("\"{}\" is {}", o->Path(), o->ActiveInHierarchy() ? "active" : "inactive"),
                   false;
        }
        if (what == "timescale") {
            // Compared with a small tolerance, as the scale may not hold the written decimal
            // exactly.
            if (std::fabs(Engine::Time::TimeScale() - step.number) < 1e-6) return true;
            return failure = "time scale is " + std::to_string(Engine::Time::TimeScale()), false;
        }
        // Reached at run time, since Parse does not check the expectation's name.
        return failure = "unknown expectation \"" + what + "\"", false;
    }
    if (cmd == "call") {
        // The fixed set of game operations a script may call, built on first use. A name outside
        // it fails when its step runs, not when the script is parsed.
        static const std::map<std::string, std::function<void()>> ops = {
            {"GameFlowManager.RestartScene", [] { GameFlowManager::RestartScene(); }},
            {"GameFlowManager.LoadMenu", [] { GameFlowManager::LoadMenu(); }},
            {"PauseGame", [] { GameFlowManager::PauseGame(true); }},
            {"ResumeGame", [] { GameFlowManager::PauseGame(false); }},
            {"KillPlayer",
             [] {
                 PlayerController* player = PlayerController::Instance.Get();
                 // With no player, or a player without health, nothing is killed and the step
                 // still passes.
                 if (HealthController* health = player ? player->Health() : nullptr) health->Kill();
             }},
        };
        auto it = ops.find(arg(1));
        if (it == ops.end()) return failure = "unknown operation \"" + arg(1) + "\"", false;
        it->second();
        return true;
    }
    if (cmd == "state") {
        _out << State();
        return true;
    }
    if (cmd == "dump") {
        _out << _world.DumpTree(true);
        return true;
    }
    if (cmd == "log") {
        // Keeps the text as written, including the space after the command, but without any
        // comment Parse cut off.
        _out << step.text.substr(step.text.find("log") + 3) << "\n";
        return true;
    }
    return failure = "unknown command", false;
}

// In window units, the units of SDL's mouse events, and not in drawn pixels. Zero by zero when the
// world has no display, which Finger tests before it divides.
Engine::Vector2 ScriptRunner::WindowSize() const {
    auto* display = _world.GetSystem<Engine::Render::RenderWorld>();
    if (!display) return {0, 0};
    const auto size = display->GetWindow().Size();
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

// InterfaceLink listens on this same list, so scripted keys, clicks and touches follow the path of
// real ones into the input system and the interface.
bool ScriptRunner::SendWindowEvent(const SDL_Event& event, std::string& failure) {
    auto* display = _world.GetSystem<Engine::Render::RenderWorld>();
    if (!display) return failure = "no display to send input through", false;
    display->WindowEvents().Raise(event);
    return true;
}

// Presses or releases a control by name, trying keys, then mouse buttons, then gamepad buttons;
// the first table that knows the name wins.
bool ScriptRunner::SetControl(const std::string& name, bool down, std::string& failure) {
    using namespace Engine::Input;
    if (const auto key = FindKey(name)) {
        // Only the scan code is filled in. The key symbol stays zero, so a listener that compares
        // the symbol, such as the screenshot key, does not react to a scripted press.
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        // Our key codes are the window's scan codes.
        e.key.keysym.scancode = static_cast<SDL_Scancode>(*key);
        return SendWindowEvent(e, failure);
    }
    if (const auto button = FindMouseButton(name)) {
        // Indexed by the engine's mouse button value, so the entries must stay in that order.
        static constexpr Uint8 kSdlButtons[MouseButtonCount] = {
            SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
        // Until the script has moved the pointer, clicks land in the middle of the window.
        const Engine::Vector2 at = _pointer.value_or(WindowSize() * 0.5f);
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = kSdlButtons[static_cast<size_t>(*button)];
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(std::lround(at.x));
        e.button.y = static_cast<Sint32>(std::lround(at.y));
        return SendWindowEvent(e, failure);
    }
    const auto pad = FindGamepadButton(name);
    auto* input = _world.GetSystem<InputSystem>();
    // The control's name was checked by Parse, so in practice it is the input system that can be
    // absent here.
    if (!pad || !input) return failure = "no input system for \"" + name + "\"", false;
    // The scripted gamepad is connected at its first use and once per runner; scripts that never
    // use it play without one.
    if (!_gamepadConnected) input->ConnectGamepad(kScriptGamepad, "Scripted gamepad");
    _gamepadConnected = true;
    if (down)
        input->PressGamepadButton(kScriptGamepad, *pad);
    else
        input->ReleaseGamepadButton(kScriptGamepad, *pad);
    return true;
}

// Position and motion are separate because a locked pointer reports motion while its position
// stays the same.
bool ScriptRunner::MovePointer(Engine::Vector2 to, Engine::Vector2 motion, std::string& failure) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = static_cast<Sint32>(std::lround(to.x));
    e.motion.y = static_cast<Sint32>(std::lround(to.y));
    e.motion.xrel = static_cast<Sint32>(std::lround(motion.x));
    e.motion.yrel = static_cast<Sint32>(std::lround(motion.y));
    // The unrounded place is remembered, so fractions are not lost from one move to the next.
    _pointer = to;
    return SendWindowEvent(e, failure);
}

// Sends one touch event of the given SDL type and records where the finger now is. `at` and
// `motion` are in window units.
bool ScriptRunner::Finger(int finger, int type, Engine::Vector2 at, Engine::Vector2 motion,
                          std::string& failure) {
    const Engine::Vector2 size = WindowSize();
    if (size.x <= 0 || size.y <= 0) return failure = "the window has no size to touch", false;
    // The far edges are allowed here, unlike for the mouse pointer, because a touch at the full
    // width is simply the fraction 1.
    if (at.x < 0 || at.y < 0 || at.x > size.x || at.y > size.y)
        return failure = fmt::format("finger {} at {} {} is outside the {}x{} window", finger, at.x, at.y,
                                     size.x, size.y),
               false;
    SDL_Event e{};
    e.type = static_cast<Uint32>(type);
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL carries touches as fractions: 320, 180 in a 1280x720 window becomes 0.25, 0.25.
    e.tfinger.x = at.x / size.x;
    e.tfinger.y = at.y / size.y;
    e.tfinger.dx = motion.x / size.x;
    e.tfinger.dy = motion.y / size.y;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0 : 1;
    // The record changes only once the event is sent, so a refused touch leaves the finger as it
    // was.
    if (!SendWindowEvent(e, failure)) return false;
    if (type == SDL_FINGERUP)
        _fingers.erase(finger);
    else
        _fingers[finger] = at;
    return true;
}

// Moves a finger that is already down; at() throws otherwise, so Play checks or presses first.
// With zero frames the whole motion is one event and no frame runs.
bool ScriptRunner::MoveFinger(int finger, Engine::Vector2 by, long frames, std::string& failure) {
    const Engine::Vector2 start = _fingers.at(finger);
    const long steps = std::max(frames, 1L);
    for (long i = 1; i <= steps; ++i) {
        // Each point from the start, so the steps add up to the motion exactly.
        const Engine::Vector2 at = start + by * (static_cast<float>(i) / static_cast<float>(steps));
        // Finger stores each point, so the difference is the motion since the previous event and
        // not since the start.
        if (!Finger(finger, SDL_FINGERMOTION, at, at - _fingers.at(finger), failure)) return false;
        if (frames > 0 && !Frame(failure)) return false;
    }
    return true;
}

bool ScriptRunner::Play(const ScriptStep& step, std::string& failure) {
    const std::string& cmd = step.words[0];
    const std::vector<double>& n = step.numbers;
    // Reads the pair of numbers at i and i + 1 as one vector.
    auto vec = [&](size_t i) {
        return Engine::Vector2{static_cast<float>(n[i]), static_cast<float>(n[i + 1])};
    };
    if (cmd == "press" || cmd == "release") return SetControl(step.words[1], cmd == "press", failure);
    // A frame runs between press and release, so the game sees the control held for one frame. If
    // that frame is stopped by a signal, the release is not sent.
    if (cmd == "tap")
        return SetControl(step.words[1], true, failure) && Frame(failure) &&
               SetControl(step.words[1], false, failure);
    if (cmd == "hold") {
        if (!SetControl(step.words[1], true, failure)) return false;
        const double until = Engine::Time::RealTime() + n[0];
        while (Engine::Time::RealTime() < until)
            if (!Frame(failure)) return false;
        return SetControl(step.words[1], false, failure);
    }
    if (cmd == "move") {
        // The pointer starts from its last scripted place, or from the middle of the window.
        const Engine::Vector2 from = _pointer.value_or(WindowSize() * 0.5f);
        Engine::Vector2 to = from;
        // A locked pointer stays where it is and reports motion only, as the window does.
        if (Engine::Cursor::GetLockState() != Engine::Cursor::LockState::Locked)
            to = glm::clamp(from + vec(0), Engine::Vector2{0, 0},
                            glm::max(WindowSize() - 1.0f, Engine::Vector2{0, 0}));
        // The full motion is reported even when the position was cut at the edge: from x 1270 in a
        // 1280 wide window, moving by 50 ends at 1279 with a motion of 50.
        return MovePointer(to, vec(0), failure);
    }
    if (cmd == "pointer") {
        const Engine::Vector2 size = WindowSize();
        const Engine::Vector2 to = vec(0);
        // The last valid unit is size minus one. Negative positions were already refused by
        // CheckPlaying.
        if (to.x >= size.x || to.y >= size.y)
            return failure =
                       fmt::format("pointer {} {} is outside the {}x{} window", to.x, to.y, size.x, size.y),
                   false;
        // The jump counts as motion too, measured from where the pointer was.
        return MovePointer(to, to - _pointer.value_or(size * 0.5f), failure);
    }
    if (cmd == "scroll") {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        // The whole-number field drops the fraction and preciseY keeps it: 2.5 steps give 2 and
        // 2.5.
        e.wheel.y = static_cast<Sint32>(n[0]);
        e.wheel.preciseY = static_cast<float>(n[0]);
        return SendWindowEvent(e, failure);
    }
    if (cmd == "finger") {
        const int id = static_cast<int>(n[0]);
        const std::string& what = step.words[2];
        const bool down = _fingers.contains(id);
        if (what == "down") {
            if (down) return failure = fmt::format("finger {} is already down", id), false;
            return Finger(id, SDL_FINGERDOWN, vec(1), {0, 0}, failure);
        }
        if (!down) return failure = fmt::format("finger {} is not down", id), false;
        // A fourth number is there only when the line said "over"; without it the finger jumps at
        // once.
        if (what == "move")
            return MoveFinger(id, vec(1), n.size() > 3 ? static_cast<long>(n[3]) : 0, failure);
        // The finger lifts where it was last, since "up" takes no position.
        return Finger(id, SDL_FINGERUP, _fingers.at(id), {0, 0}, failure);
    }
    if (cmd == "drag") {
        // Borrows the lowest finger that is not down, so a drag can run while the script holds
        // others.
        int id = 0;
        while (id < kScriptFingers && _fingers.contains(id))
            ++id;
        if (id == kScriptFingers) return failure = "every finger is down already", false;
        // Stops at the first part that fails. The press and the first motion fall in the same
        // frame, and the lift comes after the last frame of the move.
        return Finger(id, SDL_FINGERDOWN, vec(0), {0, 0}, failure) &&
               MoveFinger(id, vec(2) - vec(0), static_cast<long>(n[4]), failure) &&
               Finger(id, SDL_FINGERUP, vec(2), {0, 0}, failure);
    }
    // Only "stick" and "trigger" get this far; the other playing commands have returned.
    auto* input = _world.GetSystem<Engine::Input::InputSystem>();
    if (!input) return failure = "no input system for the gamepad", false;
    if (!_gamepadConnected) input->ConnectGamepad(kScriptGamepad, "Scripted gamepad");
    _gamepadConnected = true;
    if (cmd == "stick") {
        // The value is set once and nothing here brings the stick back, so a script centres it
        // with "stick 0 0".
        input->SetGamepadStick(
            kScriptGamepad, n[0] > 0 ? Engine::Input::GamepadStick::Right : Engine::Input::GamepadStick::Left,
            vec(1));
        return true;
    }
    input->SetGamepadTrigger(
        kScriptGamepad, n[0] > 0 ? Engine::Input::GamepadTrigger::Right : Engine::Input::GamepadTrigger::Left,
        static_cast<float>(n[1]));
    return true;
}

}  // namespace Game
