/*
 * Formats a Vector2 as two-decimal text in a bounded stack buffer.
 */
#include "platform/math/Vector2.h"

#include <cstdio>

namespace engine {

std::string Vector2::ToString() const {
    char text[128];
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", x, y);
    return text;
}

}  // namespace engine
