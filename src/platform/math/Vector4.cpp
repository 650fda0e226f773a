/*
 * Formats a Vector4 as two-decimal text, w last; snprintf stops at 127 characters.
 */
#include "platform/math/Vector4.h"

#include <cstdio>

namespace engine {

std::string Vector4::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", x, y, z, w);
    return text;
}

}  // namespace engine
