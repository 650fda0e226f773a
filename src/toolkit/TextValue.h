#pragma once

#include <any>
#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>

namespace sdk {

// A value in the text form the toolkit prints and sends: booleans as "True" and
// "False", integers in decimal, floating-point numbers in their shortest form that
// reads back to the same value ("-1", "0.1"), text as it is. A null value (a null
// pointer, an empty object) has no text and prints as nothing.
class TextValue {
  public:
    TextValue(std::nullptr_t) : isNull_(true) {}
    TextValue(const char* text);
    TextValue(std::string_view text) : text_(text) {}
    TextValue(const std::string& text) : text_(text) {}
    TextValue(bool value) : text_(Of(value)) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) TextValue(T value) : text_(std::to_string(value)) {}
    TextValue(float value) : text_(Of(value)) {}
    TextValue(double value) : text_(Of(value)) {}
    // An object of unknown kind: the scalar and text types above print as such,
    // an empty object is null, anything else prints as "[object]".
    TextValue(const std::any& object);

    bool IsNull() const { return isNull_; }
    const std::string& Text() const { return text_; }

    static std::string Of(bool value);
    static std::string Of(float value);
    static std::string Of(double value);

  private:
    std::string text_;
    bool isNull_ = false;
};

}  // namespace sdk
