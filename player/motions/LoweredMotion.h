#pragma once
// Moves the item out of the way while the weapon is lowered (something right in front of it), by the
// equipped weapon's lowering offsets.
#include "player/motions/KitMotionLayer.h"

class LoweredMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(LoweredMotion, KitMotionLayer)
public:
    LoweredMotion() { _motionType = Engine::Kit::MotionType::Item; }

    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::LowerData* _lowerData = nullptr;
    MotionReferenceReport _dataReport;
    bool _referencesPresent = false;
};
