/*
 * Formats a Vector3 as two-decimal text; snprintf stops at 127 characters.
 */
#include "platform/math/Vector3.h"

#include <cstdio>

namespace engine {

std::string Vector3::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", x, y, z);
    return text;
}

}  // namespace engine
