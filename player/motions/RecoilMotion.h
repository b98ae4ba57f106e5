#pragma once
// Kicks the camera or the item by the weapon's recoil curves, keyed by the shot number of the current burst
// (the character counts it and starts again at 0 when fire is pressed or released).
#include "player/motions/KitMotionLayer.h"

class RecoilMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(RecoilMotion, KitMotionLayer)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::CurveSet* _recoilCurves = nullptr;
};
