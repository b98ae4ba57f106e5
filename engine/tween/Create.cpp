// Making tweens: each new node goes to the current world's tween system.
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/src/ShakeNode.h"
#include "engine/tween/src/TimelineNode.h"
#include "engine/tween/src/ValueNodes.h"

#include <algorithm>

namespace Engine::Tween {
namespace {

// The system receives the owning pointer and the caller gets only a weak one, so holding a handle
// does not keep a node alive. With no current system the node is dropped on return and the result
// is empty; what serves only to name the call in the log.
std::weak_ptr<Detail::Node> Start(std::shared_ptr<Detail::Node> node, const char* what) {
    TweenSystem* system = TweenSystem::Current();
    if (!system) {
        Log::Error("Tween: {} not started: the world has no tween system (call Tween::Install at start-up)",
                   what);
        return {};
    }
    // Must be taken before the move below, which leaves node empty.
    std::weak_ptr<Detail::Node> handle = node;
    system->Add(std::move(node));
    return handle;
}

float Seconds(float duration) {
    // The comparison is false for NaN too, so zero, negative and NaN durations all become 0 and
    // the node gets an immediate tween length.
    return duration > 0 ? duration : 0.0f;
}

// The two overloads differ only in target type: Vector3 for positions, Euler angles and scale,
// Quaternion for the rotation channels.
Handle TransformTween(Transform& t, Detail::Channel channel, const Vector3& to, float duration,
                      const char* what) {
    return Handle(Start(std::make_shared<Detail::TransformNode>(t, channel, to, Seconds(duration)), what));
}

Handle TransformTween(Transform& t, Detail::Channel channel, const Quaternion& to, float duration,
                      const char* what) {
    return Handle(Start(std::make_shared<Detail::TransformNode>(t, channel, to, Seconds(duration)), what));
}

Handle Shake(Transform& t, bool rotation, const ShakeParams& params, const char* what) {
    TweenSystem* system = TweenSystem::Current();
    // A seed of 0 means "pick one": 42 is used as given, while 0 takes the system's next seed. The
    // fallback 1 merely completes the constructor call, since Start drops the node when there is
    // no system.
    const std::uint64_t seed = params.seed != 0 ? params.seed : (system ? system->NextSeed() : 1);
    return Handle(Start(std::make_shared<Detail::ShakeNode>(t, rotation, params, seed), what));
}

}  // namespace

TweenSystem& Install(World& world) {
    // Calling Install again for the same world returns the system it already has, so running
    // tweens are not split between two systems.
    if (auto* existing = world.GetSystem<TweenSystem>()) return *existing;
    return world.AddSystem<TweenSystem>(world);
}

// type_identity_t keeps the target out of deduction, so T comes from the functions or is named by
// the caller. With a std::function<float()> getter, a plain 1 is accepted as the target and
// converted to float.
template <Tweenable T>
Handle Value(std::function<T()> get, std::function<void(T)> set, std::type_identity_t<T> to, float duration) {
    // Calling an empty std::function throws std::bad_function_call, so this is caught here, before
    // a node exists, rather than later during an update.
    if (!get || !set) {
        Log::Error("Tween: value tween not started: it needs both a getter and a setter");
        return {};
    }
    return Handle(
        Start(std::make_shared<Detail::ValueNode<T>>(std::move(get), std::move(set), to, Seconds(duration)),
              "value tween"));
}

// Both ends are given, so no getter is needed. Neither end takes part in deduction, which leaves
// the setter's type or an explicit T to decide.
template <Tweenable T>
Handle Value(std::type_identity_t<T> from, std::type_identity_t<T> to, float duration,
             std::function<void(T)> set) {
    if (!set) {
        Log::Error("Tween: value tween not started: it needs a setter");
        return {};
    }
    return Handle(Start(std::make_shared<Detail::ValueNode<T>>(from, to, Seconds(duration), std::move(set)),
                        "value tween"));
}

// The template bodies live in this source file, so other files can link only against the types
// instantiated below. Supporting a further type takes a line here as well as meeting Tweenable.
#define ENGINE_TWEEN_VALUE(T)                                                                             \
    template Handle Value<T>(std::function<T()>, std::function<void(T)>, std::type_identity_t<T>, float); \
    template Handle Value<T>(std::type_identity_t<T>, std::type_identity_t<T>, float, std::function<void(T)>);
ENGINE_TWEEN_VALUE(float)
ENGINE_TWEEN_VALUE(int)
ENGINE_TWEEN_VALUE(Vector2)
ENGINE_TWEEN_VALUE(Vector3)
ENGINE_TWEEN_VALUE(Vector4)
ENGINE_TWEEN_VALUE(Color)
#undef ENGINE_TWEEN_VALUE

Handle Move(Transform& transform, const Vector3& to, float duration) {
    return TransformTween(transform, Detail::Channel::Position, to, duration, "Move");
}
Handle MoveLocal(Transform& transform, const Vector3& to, float duration) {
    return TransformTween(transform, Detail::Channel::LocalPosition, to, duration, "MoveLocal");
}
// The angles reach the node as a vector, not as a quaternion, so 0 and 360 degrees are still
// different targets at this point.
Handle RotateEuler(Transform& transform, const Vector3& degrees, float duration) {
    return TransformTween(transform, Detail::Channel::Euler, degrees, duration, "RotateEuler");
}
Handle RotateLocalEuler(Transform& transform, const Vector3& degrees, float duration) {
    return TransformTween(transform, Detail::Channel::LocalEuler, degrees, duration, "RotateLocalEuler");
}
Handle Rotate(Transform& transform, const Quaternion& to, float duration) {
    return TransformTween(transform, Detail::Channel::Rotation, to, duration, "Rotate");
}
Handle RotateLocal(Transform& transform, const Quaternion& to, float duration) {
    return TransformTween(transform, Detail::Channel::LocalRotation, to, duration, "RotateLocal");
}
Handle Scale(Transform& transform, const Vector3& to, float duration) {
    return TransformTween(transform, Detail::Channel::LocalScale, to, duration, "Scale");
}
Handle ShakePosition(Transform& transform, const ShakeParams& params) {
    return Shake(transform, false, params, "ShakePosition");
}
Handle ShakeRotation(Transform& transform, const ShakeParams& params) {
    return Shake(transform, true, params, "ShakeRotation");
}

// A delayed call is a timeline holding one interval with a callback at its end. The interval must
// go in first, because End() is read to place the callback. The node is filled before Start, so
// the system receives it complete.
Handle After(float seconds, std::function<void()> fn) {
    auto node = std::make_shared<Detail::TimelineNode>();
    node->AddInterval(seconds, "After");
    node->AddCallback(node->End(), std::move(fn), "After");
    return Handle(Start(std::move(node), "After"));
}

// Unlike After, this hands the system an empty timeline at once, and the returned Timeline refers
// to it through the weak pointer.
Timeline Sequence() {
    return Timeline(Start(std::make_shared<Detail::TimelineNode>(), "Sequence"));
}

}  // namespace Engine::Tween
