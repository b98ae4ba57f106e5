#pragma once
// What a story object that the player can use is called: a unique name the story refers to, and the
// localization key of the name the player reads.
#include "engine/core/DataAsset.h"

#include <string>

class InteractableObjectInfo : public Engine::DataAsset {
    ENGINE_DATA_ASSET(InteractableObjectInfo, Engine::DataAsset)
public:
    const std::string& UniqueName() const { return _uniqueName; }
    const std::string& DisplayedName() const { return _displayedName; }
    /// The displayed name in the player's language.
    std::string Name() const;

private:
    std::string _uniqueName;
    std::string _displayedName;
};
