/*
 * Formats the four channels to three decimals, with snprintf bounding the write to the buffer.
 */
#include "platform/math/Color.h"

#include <cstdio>

namespace engine {

std::string Color::ToString() const {
    char text[96];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
    return text;
}

}  // namespace engine
