#pragma once
// Bullet types and conversions for engine modules built on the physics system (vehicles).
// Game code includes the Bullet-free headers only.
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine {

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

}  // namespace engine
