#pragma once
// Moves the camera or the item through the stance's jumping curves after a jump, then its falling curves;
// back to rest the moment the feet are on the ground again, the springs easing the way.
#include "player/motions/KitMotionLayer.h"

class JumpMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(JumpMotion, KitMotionLayer)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::CurveSet* _playedCurves = nullptr;
};
