/*
 * Maps the first two letters of the process locale to a language code, unless an override is in
 * force.
 */
#include "engine/core/SystemLanguage.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Engine::SystemLanguage {
namespace {

// Negative means no override; 0 and up win over the locale.
int gOverride = -1;

struct Entry {
    const char* iso;
    int code;
};
constexpr Entry kTable[] = {
    {"ar", Arabic},     {"zh", Chinese},    {"en", English}, {"fr", French},   {"de", German},
    {"id", Indonesian}, {"in", Indonesian}, {"it", Italian}, {"ja", Japanese}, {"pt", Portuguese},
    {"ru", Russian},    {"es", Spanish},    {"tr", Turkish},
};

}  // namespace

int Current() {
    if (gOverride >= 0) return gOverride;
    const char* locale = nullptr;
    // The first variable that is set and not empty decides, so an empty LC_ALL falls through.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    if (!locale || !std::strcmp(locale, "C") || !std::strcmp(locale, "POSIX")) return English;
    // "pt_BR.UTF-8" becomes "pt" and gives Portuguese; "ko_KR" has no entry and ends as Unknown.
    const std::string iso = std::string(locale).substr(0, 2);
    for (const Entry& e : kTable)
        if (iso == e.iso) return e.code;
    return Unknown;
}

void Override(int code) {
    gOverride = code;
}

}  // namespace Engine::SystemLanguage
