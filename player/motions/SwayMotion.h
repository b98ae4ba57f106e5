#pragma once
// Sways the camera or the item with the look and movement input: each input axis reads its curves from the
// stance's sway record, the equipped scope scales the sum, and one pair of springs chases it.
#include "player/motions/KitMotionLayer.h"

class SwayMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(SwayMotion, KitMotionLayer)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::FeelState* _feelState = nullptr;
};
