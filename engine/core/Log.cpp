/*
 * Sends each log line, under one lock, to the sinks that are on: the console, an optional file and
 * the live captures. One Sinks object holds all the settings, so a change by SetFile or SetConsole
 * applies from the next Write. A Capture adds its address to the list when built and takes it out
 * when destroyed.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace Engine::Log {
namespace {

struct Sinks {
    std::mutex mutex;  // engine worker threads may log too
    bool console = true;
    std::ofstream file;
    std::vector<Capture*> captures;
};

Sinks& GetSinks() {
    // Built on first use, so code that runs during static initialisation can already log.
    static Sinks sinks;
    return sinks;
}

const char* Prefix(Level level) {
    switch (level) {
        case Level::Info:
            return "[info] ";
        case Level::Warning:
            return "[warning] ";
        case Level::Error:
            return "[error] ";
    }
    return "";
}

}  // namespace

void Write(Level level, std::string_view text) {
    Sinks& s = GetSinks();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        std::FILE* out = level == Level::Info ? stdout : stderr;
        // The length goes along because a string_view need not end in a zero byte.
        std::fprintf(out, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
    if (s.file.is_open()) {
        s.file << Prefix(level) << text << '\n';
        s.file.flush();
    }
    for (Capture* c : s.captures)
        c->_lines.push_back({level, std::string(text)});
}

void SetFile(const std::filesystem::path& file) {
    Sinks& s = GetSinks();
    std::lock_guard lock(s.mutex);
    // An open stream refuses a second open, so the old file is closed first.
    if (s.file.is_open()) s.file.close();
    if (file.empty()) return;
    // With an error code a failed directory creation does not throw; if the open then fails, Write
    // skips the file.
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    s.file.open(file, std::ios::app);
}

void SetConsole(bool enabled) {
    Sinks& s = GetSinks();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

Capture::Capture() {
    Sinks& s = GetSinks();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

Capture::~Capture() {
    Sinks& s = GetSinks();
    std::lock_guard lock(s.mutex);
    std::erase(s.captures, this);
}

bool Capture::Contains(std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

bool Capture::Contains(Level level, std::string_view fragment) const {
    return std::any_of(_lines.begin(), _lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

size_t Capture::Count(Level level) const {
    return static_cast<size_t>(
        std::count_if(_lines.begin(), _lines.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace Engine::Log
