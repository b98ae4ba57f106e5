#pragma once
// Leans the camera or the item by the weapon's leaning curves, read at the animator's "Leaning Input".
#include "player/motions/KitMotionLayer.h"

class LeaningMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(LeaningMotion, KitMotionLayer)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::CurveSet* _leaningCurves = nullptr;
};
