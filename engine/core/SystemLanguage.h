#pragma once
// The device's language as a code of the engine's language table (the codes the stored language choice uses).
namespace Engine::SystemLanguage {

inline constexpr int Arabic = 1;
inline constexpr int Chinese = 6;
inline constexpr int English = 10;
inline constexpr int French = 14;
inline constexpr int German = 15;
inline constexpr int Indonesian = 20;
inline constexpr int Italian = 21;
inline constexpr int Japanese = 22;
inline constexpr int Portuguese = 28;
inline constexpr int Russian = 30;
inline constexpr int Spanish = 34;
inline constexpr int Turkish = 37;
inline constexpr int Unknown = 43;

/// From the environment's locale (LC_ALL, LC_MESSAGES, LANG: "ru_RU.UTF-8" is Russian); English when unset.
int Current();
/// Makes Current() answer `code` (tests, and a command-line override); a negative code restores the locale.
void Override(int code);

}  // namespace Engine::SystemLanguage
