#pragma once
// The engine log: info, warning and error lines to the console, an optional file and test captures.
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void Write(Level level, std::string_view text);

template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warning, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

/// Also append every line to this file (empty path: stop writing to a file).
void SetFile(const std::filesystem::path& file);
/// Console output on or off (tests switch it off while capturing, if they like).
void SetConsole(bool enabled);

/// Collects every line written while it lives; captures nest.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return _lines; }
    /// True when some line of this level (any level if omitted) contains `fragment`.
    bool Contains(std::string_view fragment) const;
    bool Contains(Level level, std::string_view fragment) const;
    size_t Count(Level level) const;
    void Clear() { _lines.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> _lines;
};

}  // namespace Engine::Log
