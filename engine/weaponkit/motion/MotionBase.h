#pragma once
// One procedural motion layer of the first-person view. On creation it registers with the motion applier of
// its motion type found on its own object or the nearest one above it; the applier ticks it once a frame,
// after everything else moved, and adds what it reports, weighted by `alpha`, to the camera or the item.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionData.h"

namespace Engine::Kit {

class MotionApplier;

class MotionBase : public Behaviour {
    ENGINE_BEHAVIOUR(MotionBase, Behaviour)
public:
    void OnCreate() override;
    void OnDestroy() override;

    /// Sets the layer's targets for this frame (its springs' end values).
    virtual void Tick() = 0;
    /// The layer's offset now: location in the moved object's parent space, Euler angles in degrees.
    virtual Vector3 GetLocation() = 0;
    virtual Vector3 GetEulerAngles() = 0;

    float GetAlpha() const { return _alpha; }
    void SetAlpha(float alpha) { _alpha = alpha; }
    MotionType GetMotionType() const { return _motionType; }
    /// Changing the type after creation moves the layer to the applier of its new type.
    void SetMotionType(MotionType type);
    /// The applier it registered with; null when none was found or it is gone.
    MotionApplier* GetApplier() const { return _applier.Get(); }

protected:
    float _alpha = 1;
    MotionType _motionType = MotionType::Camera;

private:
    void Attach();
    void Detach();

    Ref<MotionApplier> _applier;
    bool _attached = false;  // creation ran and the layer has not been destroyed
};

}  // namespace Engine::Kit
