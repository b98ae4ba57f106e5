#pragma once
// Rests the camera or the item at its stance's offset: the feel's offset for the stance, the weapon's
// offset for it (through the scope while aiming), and the action offset blended in by the animator.
#include "player/motions/KitMotionLayer.h"

class OffsetMotion : public KitMotionLayer {
    ENGINE_BEHAVIOUR(OffsetMotion, KitMotionLayer)
public:
    void Tick() override;
    Engine::Vector3 GetLocation() override;
    Engine::Vector3 GetEulerAngles() override;

private:
    const Engine::Kit::FeelState* _feelState = nullptr;
};
