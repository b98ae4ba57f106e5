/*
 * Loads a text asset into a list of names at creation and hands out random entries through a
 * static Instance. The last manager created is the one that callers find. When the list cannot be
 * filled, an error is logged and requests get the Anonymous name.
 */
#include "npc/views/NicknamesManager.h"

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/World.h"
#include "frame/MyUtility.h"

#include <algorithm>
#include <cctype>
#include <random>

ENGINE_REGISTER(NicknamesManager) {
    t.Field("_namesAsset", &NicknamesManager::_namesAsset);
}

// Instance is static and would otherwise carry over from one world to the next.
[[maybe_unused]] const bool kNicknamesResetWithEachWorld =
    Engine::ResetWithEachWorld([] { NicknamesManager::Instance.Reset(); });

std::vector<std::string> NicknamesManager::ParseNames(std::string_view text) {
    std::vector<std::string> names;
    size_t start = 0;
    // For "Ann\n\nBob" the pieces end at 3, 4 and 8: "Ann" is kept, the empty one dropped, "Bob"
    // kept, and start becomes 9, past the size of 8, which ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) names.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

void NicknamesManager::OnCreate() {
    Instance = this;
    if (_namesAsset.empty()) {
        Engine::Log::Error("NicknamesManager on \"{}\": no names asset; every label reads \"{}\"",
                           GetGameObject().Path(), Anonymous);
        return;
    }
    // A missing file is told by the reader itself.
    if (auto text = Engine::Assets::ReadText(_namesAsset)) _namesText = std::move(*text);
    _namesArray = ParseNames(_namesText);
    if (_namesArray.empty())
        Engine::Log::Error("NicknamesManager on \"{}\": {} holds no names; every label reads \"{}\"",
                           GetGameObject().Path(), _namesAsset, Anonymous);
}

void NicknamesManager::OnDestroy() {
    // A newer manager may have taken Instance over; its entry must survive the end of this one.
    if (Instance.Get() == this) Instance.Reset();
}

std::string NicknamesManager::GetRandomNickname() const {
    if (_namesArray.empty()) return std::string(Anonymous);
    std::uniform_int_distribution<size_t> pick(0, _namesArray.size() - 1);
    const std::string& name = _namesArray[pick(StaticFunctions::Random())];
    // The unsigned char matters: std::isspace is undefined for negative values, which the bytes of
    // non-ASCII names can be.
    const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    return blank ? std::string(Anonymous) : name;
}
