#pragma once
// Holds the rig's feel preset: how the camera and the item sway, rest and bounce in each stance.
#include "engine/core/Behaviour.h"
#include "engine/weaponkit/motion/MotionData.h"

namespace Engine::Kit {

class FeelManager : public Behaviour {
    ENGINE_BEHAVIOUR(FeelManager, Behaviour)
public:
    /// Null when none is authored.
    const FeelPreset* GetPreset() const { return _preset; }
    void SetPreset(const FeelPreset* preset) { _preset = preset; }

private:
    const FeelPreset* _preset = nullptr;
};

}  // namespace Engine::Kit
