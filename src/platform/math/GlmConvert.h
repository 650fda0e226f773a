#pragma once

// Conversions between the engine's math types and GLM's, for the renderer and
// the physics bridge. Game code never needs GLM; include this only where GLM
// is used anyway.
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

inline glm::vec2 ToGlm(const Vector2& v) {
    return {v.x, v.y};
}
inline glm::vec3 ToGlm(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline glm::vec4 ToGlm(const Vector4& v) {
    return {v.x, v.y, v.z, v.w};
}
inline glm::vec4 ToGlm(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
// GLM's quaternion constructor takes w first.
inline glm::quat ToGlm(const Quaternion& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
inline glm::mat4 ToGlm(const Matrix4x4& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], m.values, sizeof m.values);  // both column-major
    return g;
}

inline Vector2 FromGlm(const glm::vec2& v) {
    return {v.x, v.y};
}
inline Vector3 FromGlm(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vector4 FromGlm(const glm::vec4& v) {
    return {v.x, v.y, v.z, v.w};
}
inline Quaternion FromGlm(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(m.values, &g[0][0], sizeof m.values);
    return m;
}

}  // namespace engine
