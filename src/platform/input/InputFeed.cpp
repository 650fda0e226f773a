/*
 * Packs each reported key, mouse, touch or text action into a RawEvent and hands it to Input's
 * queue. Key names and button numbers are checked before they are queued, because Input later uses
 * the codes as array indices; the public methods then all go through Feed. No input state is kept
 * here, so repeats and stray releases are passed on and sorted out when Input applies them.
 */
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

// The upper bound has to match the number of buttons Input keeps.
bool KnownButton(int button) {
    if (button < 0 || button > 2) {
        Debug::LogWarning("Input: mouse button " + std::to_string(button) +
                          " ignored (buttons are 0, 1 and 2)");
        return false;
    }
    return true;
}

}  // namespace

// Only queues the event: a query made right after it still shows the current frame.
void InputFeed::Feed(Input::RawEvent::Kind kind, int code, Vector2 position, std::string text) {
    Input::RawEvent event;
    event.kind = kind;
    event.code = code;
    event.position = position;
    event.text = std::move(text);
    Input::Enqueue(std::move(event));
}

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

// Takes the key as it is, without the check the name overload makes, so it must be a real KeyCode.
void InputFeed::PressKey(KeyCode key) {
    Feed(Input::RawEvent::Kind::KeyPress, static_cast<int>(key));
}

void InputFeed::ReleaseKey(KeyCode key) {
    Feed(Input::RawEvent::Kind::KeyRelease, static_cast<int>(key));
}

void InputFeed::MoveMouse(Vector2 position) {
    Feed(Input::RawEvent::Kind::MouseMove, 0, position);
}

void InputFeed::PressMouse(int button) {
    if (KnownButton(button)) {
        Feed(Input::RawEvent::Kind::MousePress, button);
    }
}

void InputFeed::ReleaseMouse(int button) {
    if (KnownButton(button)) {
        Feed(Input::RawEvent::Kind::MouseRelease, button);
    }
}

void InputFeed::Scroll(Vector2 delta) {
    Feed(Input::RawEvent::Kind::Scroll, 0, delta);
}

// Finger ids need no range check, as Input searches for them by value.
void InputFeed::TouchDown(int fingerId, Vector2 position) {
    Feed(Input::RawEvent::Kind::TouchDown, fingerId, position);
}

void InputFeed::TouchMove(int fingerId, Vector2 position) {
    Feed(Input::RawEvent::Kind::TouchMove, fingerId, position);
}

void InputFeed::TouchUp(int fingerId) {
    Feed(Input::RawEvent::Kind::TouchUp, fingerId);
}

void InputFeed::TouchCancel(int fingerId) {
    Feed(Input::RawEvent::Kind::TouchCancel, fingerId);
}

void InputFeed::TypeText(std::string text) {
    Feed(Input::RawEvent::Kind::Text, 0, Vector2{0.0f, 0.0f}, std::move(text));
}

}  // namespace engine
