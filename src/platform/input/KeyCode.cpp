/*
 * Translates between KeyCode values and their names through one table indexed by the enum value. A
 * new key needs its name at the same position in the table, or the names after it shift to the
 * wrong keys.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

// In KeyCode order.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "escape", "space",      "return",    "backspace", "tab", "delete", "left", "right", "up",
    "down",   "left shift", "left ctrl", "a",         "b",   "c",      "d",    "e",     "f",
    "g",      "h",          "i",         "j",         "k",   "l",      "m",    "n",     "o",
    "p",      "q",          "r",         "s",         "t",   "u",      "v",    "w",     "x",
    "y",      "z",          "0",         "1",         "2",   "3",      "4",    "5",     "6",
    "7",      "8",          "9",         "home",      "end",
};

// Only `name` is folded to lower case, so the second argument must already be lower case. The cast
// matters because std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view name, std::string_view lowerCase) {
    if (name.size() != lowerCase.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(name[i])) != lowerCase[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (int i = 0; i < kKeyCodeCount; ++i) {
        if (EqualsIgnoringCase(name, kNames[static_cast<std::size_t>(i)])) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view KeyCodeName(KeyCode key) {
    return kNames[static_cast<std::size_t>(key)];
}

}  // namespace engine
