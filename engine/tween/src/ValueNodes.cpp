/*
 * Turns the time within a loop into a value between two end points and hands it to a setter or to
 * one channel of a transform. Begin captures the start, then Play eases to / length into a factor
 * and mixes the stored end points with it. Because nothing is added up from step to step, a seek
 * to any time in either direction gives the same value as playing there.
 */
#include "engine/tween/src/ValueNodes.h"

#include <cmath>

namespace Engine::Tween::Detail {
namespace {

// f is not clamped, so an overshooting ease goes past b: 0 to 10 at 1.1 gives 11.
float Mix(float a, float b, float f) {
    return a + (b - a) * f;
}
// Doubles keep b - a from overflowing an int. Halves round away from zero: 0 to 5 at 0.5 gives 3.
int Mix(int a, int b, float f) {
    return int(std::lround(double(a) + (double(b) - double(a)) * double(f)));
}
template <class V>
V Mix(const V& a, const V& b, float f) {
    return a + (b - a) * f;
}
Color Mix(const Color& a, const Color& b, float f) {
    return {Mix(a.r, b.r, f), Mix(a.g, b.g, f), Mix(a.b, b.b, f), Mix(a.a, b.a, f)};
}

/// The signed turn from `from` to `to` in degrees, the short way round: -180..180.
float ShortTurn(float from, float to) {
    // fmod keeps the sign of its first operand: 350 to 10 gives -340, which becomes 20, and 10 to
    // 350 gives 340, which becomes -20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

template <class T>
void ValueNode<T>::Play(double, double to, double length, bool, bool) {
    _set(Mix(_from, _to, Evaluate(ease, float(to / length))));
}

// Play is defined in this file, so a new value type needs its own line here or it will not link.
template class ValueNode<float>;
template class ValueNode<int>;
template class ValueNode<Vector2>;
template class ValueNode<Vector3>;
template class ValueNode<Vector4>;
template class ValueNode<Color>;

// Not for Rotation and LocalRotation: they read _toRotation, which stays at identity here.
TransformNode::TransformNode(Transform& target, Channel channel, const Vector3& to, float duration)
    : _target(&target), _channel(channel), _to(to) {
    cycle = duration;
    links.push_back(target.Life());
}

// Normalised once here because slerp works on unit quaternions.
TransformNode::TransformNode(Transform& target, Channel channel, const Quaternion& to, float duration)
    : _target(&target), _channel(channel), _toRotation(glm::normalize(to)) {
    cycle = duration;
    links.push_back(target.Life());
}

void TransformNode::Begin() {
    Transform& t = *_target;
    switch (_channel) {
        case Channel::Position:
            _from = t.Position();
            break;
        case Channel::LocalPosition:
            _from = t.LocalPosition();
            break;
        case Channel::LocalScale:
            _from = t.LocalScale();
            break;
        case Channel::Rotation:
            _fromRotation = t.Rotation();
            break;
        case Channel::LocalRotation:
            _fromRotation = t.LocalRotation();
            break;
        case Channel::Euler:
        case Channel::LocalEuler: {
            // Angles read back are 0..360; turn each one the short way to the wanted angle.
            _from = _channel == Channel::Euler ? t.EulerAngles() : t.LocalEulerAngles();
            // A copy, because the loop overwrites _to. From 350 to 10 it becomes 370, and the mix
            // then climbs 20 degrees instead of turning back 340.
            const Vector3 target = _to;
            for (int i = 0; i < 3; ++i)
                _to[i] = _from[i] + ShortTurn(_from[i], target[i]);
            break;
        }
    }
}

void TransformNode::Play(double, double to, double length, bool, bool) {
    const float f = Evaluate(ease, float(to / length));
    Transform& t = *_target;
    switch (_channel) {
        case Channel::Position:
            t.SetPosition(Mix(_from, _to, f));
            break;
        case Channel::LocalPosition:
            t.SetLocalPosition(Mix(_from, _to, f));
            break;
        case Channel::LocalScale:
            t.SetLocalScale(Mix(_from, _to, f));
            break;
        case Channel::Rotation:
            t.SetRotation(glm::slerp(_fromRotation, _toRotation, f));
            break;
        case Channel::LocalRotation:
            t.SetLocalRotation(glm::slerp(_fromRotation, _toRotation, f));
            break;
        case Channel::Euler:
            t.SetEulerAngles(Mix(_from, _to, f));
            break;
        case Channel::LocalEuler:
            t.SetLocalEulerAngles(Mix(_from, _to, f));
            break;
    }
}

}  // namespace Engine::Tween::Detail
