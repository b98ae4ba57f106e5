#pragma once
// What the durability writer writes, so the test can tell exactly which values must have survived.
// Write i of a round stores one value under its own key, then advances "Counter"; only then is "i" reported.
#include <string>

namespace Engine::Settings::Durability {

inline constexpr const char* CounterKey = "Counter";
inline constexpr const char* ReadyLine = "ready";

inline std::string KeyFor(int round, int write) {
    return "r" + std::to_string(round) + ".w" + std::to_string(write);
}
inline int IntFor(int round, int write) {
    return round * 100003 + write * 7 - 5000;
}
inline float FloatFor(int round, int write) {
    return static_cast<float>(round) + static_cast<float>(write) / 64.0f;
}
inline std::string TextFor(int round, int write) {
    return std::string(static_cast<size_t>(write % 50), 'a' + static_cast<char>(write % 26)) +
           std::to_string(round);
}
inline int CounterFor(int round, int write) {
    return round * 1000000 + write;
}

/// Write i alternates the value types so every kind of row is covered.
enum class Kind { Int, Float, Text };
inline Kind KindFor(int write) {
    return static_cast<Kind>(write % 3);
}

}  // namespace Engine::Settings::Durability
