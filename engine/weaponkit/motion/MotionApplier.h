#pragma once
// Sums the motion layers of one type (camera or item) and applies them to its object after the frame: each
// registered layer is ticked once, its location and Euler angles added × its alpha, and the sum put on top
// of the object's rest pose as its local position and rotation. The rest pose is the local pose the object
// had when the applier started, or the one another behaviour gave it since (a look that sets the camera's
// pitch each frame keeps working; the motions ride on top of it).
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/weaponkit/motion/MotionData.h"

#include <vector>

namespace Engine::Kit {

class MotionBase;

class MotionApplier : public Behaviour {
    ENGINE_BEHAVIOUR(MotionApplier, Behaviour)
public:
    void OnStart() override;
    void OnAfterFrame() override;

    /// Layers register themselves (MotionBase does this on creation); twice is once.
    void Register(MotionBase& motion);
    void Unregister(const MotionBase& motion);
    size_t RegisteredCount() const;

    MotionType GetMotionType() const { return _motionType; }
    /// The summed offsets applied this frame.
    const Vector3& GetLocation() const { return _location; }
    const Vector3& GetEulerAngles() const { return _eulerAngles; }

private:
    void CaptureRest();

    MotionType _motionType = MotionType::Camera;

    std::vector<Ref<MotionBase>> _motions;
    bool _hasRest = false;
    Vector3 _restPosition{0};
    Quaternion _restRotation{1, 0, 0, 0};
    Vector3 _writtenPosition{0};
    Quaternion _writtenRotation{1, 0, 0, 0};
    Vector3 _location{0};
    Vector3 _eulerAngles{0};
};

}  // namespace Engine::Kit
