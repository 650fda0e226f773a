#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The keys the game reads. Names (KeyCodeName) are lower case: "escape",
// "space", "return", "backspace", "tab", "delete", "left", "right", "up",
// "down", "left shift", "left ctrl", "a" … "z", "0" … "9", "home", "end".
enum class KeyCode {
    Escape,
    Space,
    Return,
    Backspace,
    Tab,
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    LeftShift,
    LeftControl,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Home,
    End,
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::End) + 1;

// The key with this name, ignoring case ("Escape", "LEFT SHIFT"); none for unknown names.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

}  // namespace engine
