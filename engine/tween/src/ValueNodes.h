#pragma once
// Internal: tweens of one value from a start to an end (getter/setter values and transform channels).
#include "engine/core/Transform.h"
#include "engine/tween/src/Node.h"

#include <functional>

namespace Engine::Tween::Detail {

/// Any value reached through a setter; the start comes from a getter at the start, or is given.
template <class T>
class ValueNode final : public Node {
public:
    ValueNode(std::function<T()> get, std::function<void(T)> set, T to, float duration)
        : _get(std::move(get)), _set(std::move(set)), _to(to) {
        cycle = duration;
    }
    ValueNode(T from, T to, float duration, std::function<void(T)> set)
        : _set(std::move(set)), _from(from), _to(to) {
        cycle = duration;
    }

protected:
    void Begin() override {
        if (_get) _from = _get();
    }
    void Play(double, double to, double length, bool, bool) override;

private:
    std::function<T()> _get;
    std::function<void(T)> _set;
    T _from{}, _to{};
};

enum class Channel { Position, LocalPosition, Rotation, LocalRotation, Euler, LocalEuler, LocalScale };

/// One channel of a transform. The transform's life is among the links, so it is alive whenever the
/// node plays.
class TransformNode final : public Node {
public:
    TransformNode(Transform& target, Channel channel, const Vector3& to, float duration);
    TransformNode(Transform& target, Channel channel, const Quaternion& to, float duration);

protected:
    void Begin() override;
    void Play(double, double to, double length, bool, bool) override;

private:
    Transform* _target;
    Channel _channel;
    Vector3 _from{0}, _to{0};
    Quaternion _fromRotation{1, 0, 0, 0}, _toRotation{1, 0, 0, 0};
};

}  // namespace Engine::Tween::Detail
