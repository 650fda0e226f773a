#include "platform/input/InputFeed.h"

#include <optional>
#include <string>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/input/Input.h"

namespace engine {

namespace {

std::optional<KeyCode> KnownKey(std::string_view name) {
    std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key) {
        Debug::LogWarning("Input: unknown key name \"" + std::string(name) + "\" ignored");
    }
    return key;
}

bool KnownButton(int button) {
    if (button < 0 || button > 2) {
        Debug::LogWarning("Input: mouse button " + std::to_string(button) +
                          " ignored (buttons are 0, 1 and 2)");
        return false;
    }
    return true;
}

}  // namespace

void InputFeed::PressKey(std::string_view name) {
    if (std::optional<KeyCode> key = KnownKey(name)) {
        PressKey(*key);
    }
}

void InputFeed::ReleaseKey(std::string_view name) {
    if (std::optional<KeyCode> key = KnownKey(name)) {
        ReleaseKey(*key);
    }
}

void InputFeed::PressKey(KeyCode key) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::KeyPress;
    event.code = static_cast<int>(key);
    Input::Enqueue(std::move(event));
}

void InputFeed::ReleaseKey(KeyCode key) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::KeyRelease;
    event.code = static_cast<int>(key);
    Input::Enqueue(std::move(event));
}

void InputFeed::MoveMouse(Vector2 position) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::MouseMove;
    event.position = position;
    Input::Enqueue(std::move(event));
}

void InputFeed::PressMouse(int button) {
    if (!KnownButton(button)) {
        return;
    }
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::MousePress;
    event.code = button;
    Input::Enqueue(std::move(event));
}

void InputFeed::ReleaseMouse(int button) {
    if (!KnownButton(button)) {
        return;
    }
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::MouseRelease;
    event.code = button;
    Input::Enqueue(std::move(event));
}

void InputFeed::Scroll(Vector2 delta) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::Scroll;
    event.position = delta;
    Input::Enqueue(std::move(event));
}

void InputFeed::TouchDown(int fingerId, Vector2 position) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::TouchDown;
    event.code = fingerId;
    event.position = position;
    Input::Enqueue(std::move(event));
}

void InputFeed::TouchMove(int fingerId, Vector2 position) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::TouchMove;
    event.code = fingerId;
    event.position = position;
    Input::Enqueue(std::move(event));
}

void InputFeed::TouchUp(int fingerId) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::TouchUp;
    event.code = fingerId;
    Input::Enqueue(std::move(event));
}

void InputFeed::TouchCancel(int fingerId) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::TouchCancel;
    event.code = fingerId;
    Input::Enqueue(std::move(event));
}

void InputFeed::TypeText(std::string text) {
    Input::RawEvent event;
    event.kind = Input::RawEvent::Kind::Text;
    event.text = std::move(text);
    Input::Enqueue(std::move(event));
}

}  // namespace engine
