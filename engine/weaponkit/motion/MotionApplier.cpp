/*
 * Rebuilds the object's local pose each frame as rest pose plus the weighted sum of its layers.
 * Layers come and go through Register and Unregister, and are held by references that turn null
 * when a layer is gone. The pose written last is remembered, which lets the next frame tell its
 * own output from a pose set by someone else.
 */
#include "engine/weaponkit/motion/MotionApplier.h"

#include "engine/core/GameObject.h"
#include "engine/core/ReflectImpl.h"
#include "engine/core/Transform.h"
#include "engine/weaponkit/motion/MotionBase.h"

#include <algorithm>

ENGINE_REGISTER(Engine::Kit::MotionApplier) {
    t.Field("motionType", &Engine::Kit::MotionApplier::_motionType);
}

namespace Engine::Kit {

void MotionApplier::Register(MotionBase& motion) {
    for (const Ref<MotionBase>& m : _motions)
        if (m.Get() == &motion) return;
    _motions.emplace_back(&motion);
}

void MotionApplier::Unregister(const MotionBase& motion) {
    // Clears out references to layers already gone in the same pass.
    std::erase_if(_motions, [&](const Ref<MotionBase>& m) { return !m || m.Get() == &motion; });
}

size_t MotionApplier::RegisteredCount() const {
    return static_cast<size_t>(
        std::count_if(_motions.begin(), _motions.end(), [](const auto& m) { return bool(m); }));
}

void MotionApplier::OnStart() {
    CaptureRest();
    // Starting equal to the rest pose, so the first frame sees no outside change.
    _writtenPosition = _restPosition;
    _writtenRotation = _restRotation;
}

void MotionApplier::CaptureRest() {
    const Transform& transform = GetTransform();
    _restPosition = transform.LocalPosition();
    _restRotation = transform.LocalRotation();
    _hasRest = true;
}

void MotionApplier::OnAfterFrame() {
    Transform& transform = GetTransform();
    // Someone else placed or turned the object since we last did: that is the pose to ride on now.
    if (!_hasRest) CaptureRest();
    // With rest 1 and offset 0.2 the object is left at 1.2. Still 1.2 next frame, the rest stays
    // 1; moved to 1.5, the rest becomes 1.5. Taking the current pose as rest every time would pile
    // the offsets up. Position and rotation are judged separately.
    if (transform.LocalPosition() != _writtenPosition) _restPosition = transform.LocalPosition();
    if (transform.LocalRotation() != _writtenRotation) _restRotation = transform.LocalRotation();

    _location = Vector3{0};
    _eulerAngles = Vector3{0};
    // A layer may remove itself (or others) while ticking: walk a copy.
    const std::vector<Ref<MotionBase>> motions = _motions;
    for (const Ref<MotionBase>& ref : motions) {
        MotionBase* motion = ref.Get();
        // A disabled layer stays registered and is only passed over, so it counts again once
        // enabled.
        if (!motion || !motion->IsActiveAndEnabled() || motion->IsBeingDestroyed()) continue;
        if (motion->GetMotionType() != _motionType) continue;
        // Ticked before its alpha and offsets are read, so they reflect this frame's targets.
        motion->Tick();
        const float alpha = motion->GetAlpha();
        _location += motion->GetLocation() * alpha;
        _eulerAngles += motion->GetEulerAngles() * alpha;
    }
    std::erase_if(_motions, [](const Ref<MotionBase>& m) { return !m; });

    transform.SetLocalPosition(_restPosition + _location);
    // Multiplied on the right, so the offset turns about the axes of the rest pose.
    transform.SetLocalRotation(_restRotation * Math::Euler(_eulerAngles));
    // Read back instead of reusing the sums, since the next frame compares exactly with what the
    // transform reports.
    _writtenPosition = transform.LocalPosition();
    _writtenRotation = transform.LocalRotation();
}

}  // namespace Engine::Kit
