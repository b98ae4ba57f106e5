#pragma once
// Tweens: values that travel from where they are to where they should be, frame by frame.
//
//   Tween::Install(world);                                  // once, at start-up
//   auto bob = Tween::Move(transform, endPoint, 2.0f).SetLoops(-1, LoopMode::Yoyo);
//   auto death = Tween::Sequence();
//   death.Append(Tween::RotateEuler(transform, {-89, yaw, 0}, 0.5f))
//        .AppendInterval(2)
//        .AppendCallback([entry] { entry->Release(); })
//        .BindTo(*this);                                    // dropped quietly if this behaviour dies
//   bob.Kill();                                             // stays where it is; Kill(true) jumps to the end
//
// Timing. The tween system advances every tween once per frame, after timed routines and before the
// after-frame callbacks. A tween made during a frame moves for the first time in that frame's update (made
// inside a tween callback: in the next frame's). Time is the frame's scaled time, so tweens freeze while
// the time scale is 0; SetClock(Clock::Real) makes one run on real time instead. The delay runs once,
// before the first loop; start values are read when the delay is over.
//
// Easing. Tweens between a start and an end use DefaultEase (Ease::OutQuad) unless told otherwise.
// Shakes play their vibrations at an even pace (Linear: an eased clock would bunch them), and timelines
// are never eased: their children carry the curves.
//
// Lifetime. Handles never dangle: once a tween is over, its handle reads as inactive, its queries read 0
// and every call on it does nothing. A tween bound to objects (BindTo; transform tweens are bound to their
// transform, which shares the life of its scene object) ends without a single callback as soon as one of
// them is destroyed, so callbacks never reach freed memory. Main thread only.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace Engine {
class Transform;
class World;
}  // namespace Engine

namespace Engine::Tween {

class TweenSystem;

/// Restart jumps back to the start for each loop; Yoyo plays every other loop backwards.
enum class LoopMode { Restart, Yoyo };
/// Which time a tween runs on: scaled game time (frozen at time scale 0) or real time.
enum class Clock { Scaled, Real };
/// Full: every vibration turns to a fresh random side. Harmonic: vibrations swing in one plane, with half
/// the random spread, for a steadier wobble.
enum class ShakeMode { Full, Harmonic };

struct ShakeParams {
    float duration = 1;
    /// Largest offset per axis (units for position, degrees for rotation); 0 keeps that axis still.
    Vector3 strength{1, 1, 1};
    /// Changes of direction per second.
    float vibrato = 10;
    /// 0..180 degrees: how far each new direction may stray from straight back.
    float randomness = 90;
    /// Shrink the vibrations to nothing over the duration. Either way the shake ends where it began.
    bool fadeOut = true;
    ShakeMode mode = ShakeMode::Full;
    /// Fixed seed for a repeatable shake; 0 takes a fresh one from the tween system.
    std::uint64_t seed = 0;
};

namespace Detail {
class Node;
}

/// What every tween handle offers (setters chain). Calls on an empty or ended handle do nothing.
template <class Self>
class Control {
public:
    /// Loops: a count, or -1 for endless. Endless tweens never complete on their own.
    Self& SetLoops(int count, LoopMode mode = LoopMode::Restart);
    /// Seconds to wait before the first loop; only before the tween has started.
    Self& SetDelay(float seconds);
    Self& SetClock(Clock clock);
    /// Ends the tween quietly when `target` is destroyed. Any number of targets.
    Self& BindTo(const Object& target);
    /// After every frame in which the tween moved.
    Self& OnUpdate(std::function<void()> fn);
    /// When the last loop ends (or on Kill(true)); never for endless loops left running.
    Self& OnComplete(std::function<void()> fn);
    /// When the tween ends for any reason except a destroyed bound target.
    Self& OnKill(std::function<void()> fn);
    Self& Pause();
    Self& Resume();

    /// Ends the tween. Without `complete` values stay where they are; with it the tween first jumps to
    /// its end values (endless loops: the end of the current loop, on the end values), runs the callbacks
    /// it passes on the way and OnComplete. OnKill runs either way.
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPaused() const;
    /// Seconds played, delay included.
    float Elapsed() const;
    /// Delay plus all loops; infinity for endless loops.
    float Duration() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

protected:
    template <class>
    friend class Control;
    friend class Timeline;

    Control() = default;
    std::shared_ptr<Detail::Node> Lock() const { return _node.lock(); }
    explicit Control(std::weak_ptr<Detail::Node> node) : _node(std::move(node)) {}
    Self& This() { return static_cast<Self&>(*this); }
    std::weak_ptr<Detail::Node> _node;
};

/// A single tween (a value, a transform channel, a shake or a delayed call).
class Handle : public Control<Handle> {
public:
    Handle() = default;
    explicit Handle(std::weak_ptr<Detail::Node> node) : Control(std::move(node)) {}
    /// Curve from start to end values (see DefaultEase).
    Handle& SetEase(Ease ease);
};

/// Tweens and callbacks placed on one time line; plays, loops and ends as one. The timeline's clock,
/// pause state and loops rule its children; their own curves, delays and loops play inside their slots.
/// Build it right away: once it has started (or been placed in another timeline) it stays as it is.
class Timeline : public Control<Timeline> {
public:
    Timeline() = default;
    explicit Timeline(std::weak_ptr<Detail::Node> node) : Control(std::move(node)) {}

    /// Places a tween that has not started yet at the current end.
    Timeline& Append(const Handle& tween);
    /// Places it at the same time as the item added last (parallel with it).
    Timeline& Join(const Handle& tween);
    /// Places it at `seconds` from the timeline's start; the end moves out if needed.
    Timeline& Insert(float seconds, const Handle& tween);
    /// Empty time at the end.
    Timeline& AppendInterval(float seconds);
    Timeline& AppendCallback(std::function<void()> fn);
    Timeline& InsertCallback(float seconds, std::function<void()> fn);

    /// Timelines nest: append one to another like any tween.
    operator Handle() const { return Handle(_node); }
};

/// Adds the tween system to `world` unless it has one; returns it.
TweenSystem& Install(World& world);

template <class T>
concept Tweenable = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Vector4> || std::same_as<T, Color>;

/// From the getter's value at the start to `to`. Ints round to the nearest whole number.
template <Tweenable T>
Handle Value(std::function<T()> get, std::function<void(T)> set, std::type_identity_t<T> to, float duration);
/// From `from` to `to`, whatever the setter's target holds now.
template <Tweenable T>
Handle Value(std::type_identity_t<T> from, std::type_identity_t<T> to, float duration,
             std::function<void(T)> set);

// Transform tweens; each is bound to its transform.
Handle Move(Transform& transform, const Vector3& to, float duration);
Handle MoveLocal(Transform& transform, const Vector3& to, float duration);
/// World rotation to Euler angles in degrees, each angle the short way round (never more than half a turn).
Handle RotateEuler(Transform& transform, const Vector3& degrees, float duration);
Handle RotateLocalEuler(Transform& transform, const Vector3& degrees, float duration);
/// World rotation along the shortest arc.
Handle Rotate(Transform& transform, const Quaternion& to, float duration);
Handle RotateLocal(Transform& transform, const Quaternion& to, float duration);
Handle Scale(Transform& transform, const Vector3& to, float duration);
/// Local position wobbles around where it was at the start, then settles back there.
Handle ShakePosition(Transform& transform, const ShakeParams& params);
/// Local rotation wobbles by Euler offsets in degrees around where it was, then settles back.
Handle ShakeRotation(Transform& transform, const ShakeParams& params);

/// Runs `fn` after `seconds` (a Timeline underneath: loops repeat the call).
Handle After(float seconds, std::function<void()> fn);
/// An empty timeline to build on.
Timeline Sequence();

}  // namespace Engine::Tween
