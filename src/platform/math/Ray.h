#pragma once

#include <string>

#include "platform/math/Vector3.h"

namespace engine {

// A half-line for physics queries and picking.
struct Ray {
    Vector3 origin;
    // Unit length when set through the constructor (zero for a zero direction).
    Vector3 direction = Vector3::forward();

    constexpr Ray() = default;
    Ray(const Vector3& origin, const Vector3& direction)
        : origin(origin), direction(direction.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }

    // "Origin: (0.00, 0.00, 0.00), Dir: (0.00, 0.00, 1.00)": for debug output.
    std::string ToString() const {
        return "Origin: " + origin.ToString() + ", Dir: " + direction.ToString();
    }
};

}  // namespace engine
