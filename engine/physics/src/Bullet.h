#pragma once
// The one place that pulls in Bullet, plus conversions between its maths types and ours.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics/Types.h"

namespace Engine::Physics {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion ToQuat(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Pose& p) {
    return btTransform(ToBt(glm::normalize(p.rotation)), ToBt(p.position));
}
inline Pose ToPose(const btTransform& t) {
    return {ToVec(t.getOrigin()), ToQuat(t.getRotation())};
}

}  // namespace Engine::Physics
