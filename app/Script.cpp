#include "app/Script.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "frame/GameFlowManager.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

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

const std::map<std::string, size_t> kArity = {
    {"wait", 1}, {"frames", 1}, {"click", 1}, {"until", 3}, {"expect", 2},
    {"call", 1}, {"state", 0},  {"dump", 0},  {"log", 99},
};

void Visit(Engine::GameObject* o, const std::function<void(Engine::GameObject*)>& fn) {
    fn(o);
    for (size_t i = 0; i < o->ChildCount(); ++i)
        Visit(o->Child(i), fn);
}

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

volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    gStopSignal = signal;
}

// A finite number from low to high, written in full (no trailing characters).
std::optional<double> Number(const std::string& word, double low, double high) {
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0' || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

// Checks the numbers of the commands that wait, so that every wait ends. Empty when the step is good.
std::string CheckArguments(ScriptStep& step) {
    const std::string& cmd = step.words[0];
    auto quoted = [](const std::string& w) { return "\"" + w + "\""; };
    if (cmd == "wait") {
        const auto seconds = Number(step.words[1], 0, kMaxWaitSeconds);
        if (!seconds)
            return fmt::format("\"wait\" takes seconds from 0 to {}, not {}", kMaxWaitSeconds,
                               quoted(step.words[1]));
        step.number = *seconds;
    } else if (cmd == "frames") {
        long count = -1;
        const std::string& w = step.words[1];
        const auto [end, failed] = std::from_chars(w.data(), w.data() + w.size(), count);
        if (failed != std::errc() || end != w.data() + w.size() || count < 0 || count > kMaxFrames)
            return fmt::format("\"frames\" takes a whole number from 0 to {}, not {}", kMaxFrames, quoted(w));
        step.number = static_cast<double>(count);
    } else if (cmd == "until") {
        if (step.words[1] != "scene" && step.words[1] != "panel")
            return "\"until\" takes \"scene\" or \"panel\"";
        step.number = kDefaultUntilSeconds;
        if (step.words.size() == 4) {
            const auto seconds = Number(step.words[3], 0, kMaxWaitSeconds);
            if (!seconds)
                return fmt::format("\"until\" gives up after seconds from 0 to {}, not {}", kMaxWaitSeconds,
                                   quoted(step.words[3]));
            step.number = *seconds;
        }
    } else if (cmd == "expect" && step.words[1] == "timescale") {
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

Engine::GameObject* FindByPath(const Engine::World& world, const std::string& path) {
    Engine::GameObject* found = nullptr;
    for (Engine::Scene* s : world.Scenes())
        for (size_t i = 0; i < s->RootCount() && !found; ++i)
            Visit(s->Root(i), [&](Engine::GameObject* o) {
                if (found) return;
                const std::string p = o->Path();
                if (p == path ||
                    (p.size() > path.size() && p.ends_with(path) && p[p.size() - path.size() - 1] == '/'))
                    found = o;
            });
    return found;
}

bool ScriptRunner::Parse(const std::string& text, std::vector<ScriptStep>& steps, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        ScriptStep step;
        step.line = number;
        step.text = line;
        for (std::string w; words >> w;)
            step.words.push_back(w);
        if (step.words.empty()) continue;
        auto it = kArity.find(step.words[0]);
        if (it == kArity.end()) {
            error = "line " + std::to_string(number) + ": unknown command \"" + step.words[0] + "\"";
            return false;
        }
        const size_t args = step.words.size() - 1;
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
            const int signal = gStopSignal;
            _out << (signal ? "STOPPED" : "FAILED") << " at line " << step.line << ": " << failure << "\n"
                 << State();
            return {false, step.line, failure, signal};
        }
    }
    return {};
}

bool ScriptRunner::Frame(std::string& failure) {
    if (const int signal = gStopSignal) {
        failure = "stopped by signal " + std::to_string(signal);
        return false;
    }
    _world.Frame();
    return true;
}

bool ScriptRunner::Step(const ScriptStep& step, std::string& failure) {
    const std::string& cmd = step.words[0];
    auto arg = [&](size_t i) -> const std::string& { return step.words[i]; };

    if (cmd == "wait") {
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
        const size_t space = step.text.find(what) + what.size();
        std::string value = step.text.substr(space);
        value.erase(0, value.find_first_not_of(" \t"));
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
            if (PanelOpen(value) == (what == "panel")) return true;
            return failure = "panel " + value + (what == "panel" ? " is not open" : " is open"), false;
        }
        if (what == "active" || what == "inactive") {
            Engine::GameObject* o = FindByPath(_world, value);
            if (!o) return failure = "no object at \"" + value + "\"", false;
            if (o->ActiveInHierarchy() == (what == "active")) return true;
            return failure =
                       fmt::format("\"{}\" is {}", o->Path(), o->ActiveInHierarchy() ? "active" : "inactive"),
                   false;
        }
        if (what == "timescale") {
            if (std::fabs(Engine::Time::TimeScale() - step.number) < 1e-6) return true;
            return failure = "time scale is " + std::to_string(Engine::Time::TimeScale()), false;
        }
        return failure = "unknown expectation \"" + what + "\"", false;
    }
    if (cmd == "call") {
        static const std::map<std::string, std::function<void()>> ops = {
            {"GameFlowManager.RestartScene", [] { GameFlowManager::RestartScene(); }},
            {"GameFlowManager.LoadMenu", [] { GameFlowManager::LoadMenu(); }},
            {"PauseGame", [] { GameFlowManager::PauseGame(true); }},
            {"ResumeGame", [] { GameFlowManager::PauseGame(false); }},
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
        _out << step.text.substr(step.text.find("log") + 3) << "\n";
        return true;
    }
    return failure = "unknown command", false;
}

}  // namespace Game
