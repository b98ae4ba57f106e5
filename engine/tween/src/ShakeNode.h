#pragma once
// Internal: a shake of a transform's local position or rotation around where it stood at the start.
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/src/Node.h"

#include <cstdint>
#include <vector>

namespace Engine::Tween::Detail {

class ShakeNode final : public Node {
public:
    ShakeNode(Transform& target, bool rotation, const ShakeParams& params, std::uint64_t seed);

    /// The offsets the shake passes through this loop, the last one always zero (for tests and tools).
    const std::vector<Vector3>& Points() const { return _points; }

protected:
    void Begin() override;
    void BeginCycle(long k, bool backwards) override;
    void Play(double, double to, double length, bool, bool) override;

private:
    void MakePoints();
    float Random01();
    Vector3 RandomDirection();
    Vector3 Masked(Vector3 v) const;

    Transform* _target;
    bool _rotation;
    ShakeParams _params;
    std::uint64_t _random;
    Vector3 _startPosition{0};
    Quaternion _startRotation{1, 0, 0, 0};
    std::vector<Vector3> _points;
};

}  // namespace Engine::Tween::Detail
