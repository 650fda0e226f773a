/*
 * Converts values to the toolkit's text form, either through the typed Of overloads or by probing
 * a std::any for each supported type; null input sets a flag and leaves the text empty.
 */
#include "toolkit/TextValue.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace sdk {

namespace {

template <class T>
std::string Shortest(T value) {
    // 64 characters are ample for the shortest form of a double. to_chars writes no terminator, so
    // the string is built from the range it reports.
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

TextValue::TextValue(const char* text) {
    if (text == nullptr) {
        isNull_ = true;
    } else {
        text_ = text;
    }
}

// any_cast matches the exact stored type without conversion, so a short or an unsigned int ends up
// as "[object]" although the integral constructor would print it.
TextValue::TextValue(const std::any& object) {
    if (!object.has_value()) {
        isNull_ = true;
    } else if (const auto* b = std::any_cast<bool>(&object)) {
        text_ = Of(*b);
    } else if (const auto* i = std::any_cast<int>(&object)) {
        text_ = std::to_string(*i);
    } else if (const auto* l = std::any_cast<std::int64_t>(&object)) {
        text_ = std::to_string(*l);
    } else if (const auto* f = std::any_cast<float>(&object)) {
        text_ = Of(*f);
    } else if (const auto* d = std::any_cast<double>(&object)) {
        text_ = Of(*d);
    } else if (const auto* s = std::any_cast<std::string>(&object)) {
        text_ = *s;
    } else if (const auto* c = std::any_cast<const char*>(&object)) {
        if (*c == nullptr) {
            isNull_ = true;
        } else {
            text_ = *c;
        }
    } else {
        text_ = "[object]";
    }
}

std::string TextValue::Of(bool value) {
    return value ? "True" : "False";
}
std::string TextValue::Of(float value) {
    return Shortest(value);
}
std::string TextValue::Of(double value) {
    return Shortest(value);
}

}  // namespace sdk
