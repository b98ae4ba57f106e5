#pragma once
// The scene's list of gamer tags for the labels over NPCs, read from a text asset with one name a line.
#include "engine/core/Behaviour.h"

#include <string>
#include <string_view>
#include <vector>

class NicknamesManager : public Engine::Behaviour {
    ENGINE_BEHAVIOUR(NicknamesManager, Engine::Behaviour)
public:
    static inline Engine::Ref<NicknamesManager> Instance;
    /// Shown for an entry that is blank or only white space.
    static constexpr std::string_view Anonymous = "Anonymous";

    /// Splits at line feeds and drops the empty pieces; nothing is trimmed (a carriage return stays).
    static std::vector<std::string> ParseNames(std::string_view text);

    void OnCreate() override;
    void OnDestroy() override;
    /// A uniformly random entry, or Anonymous for a blank one (or when the list is empty).
    std::string GetRandomNickname() const;
    const std::vector<std::string>& Names() const { return _namesArray; }

private:
    std::string _namesAsset;
    std::string _namesText;
    std::vector<std::string> _namesArray;
};
