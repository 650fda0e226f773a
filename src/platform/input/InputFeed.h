#pragma once

#include <string>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace engine {

// The write side of Input: the window, scripted runs and tests report raw
// events here. Events wait in a queue until the next Input::BeginFrame applies
// them in the order they were fed. Positions are screen pixels, origin at the
// bottom-left, y up.
//
// Unknown key names and mouse buttons outside 0 to 2 are logged as warnings
// and dropped. Repeated presses of a held key, releases of keys that are not
// held and events for fingers that are not down change nothing.
//
// Main thread only.
class InputFeed {
  public:
    static void PressKey(std::string_view name);
    static void ReleaseKey(std::string_view name);
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);

    static void MoveMouse(Vector2 position);
    static void PressMouse(int button);
    static void ReleaseMouse(int button);
    static void Scroll(Vector2 delta);

    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId);
    // The system took the touch away (it ends as Canceled rather than Ended).
    static void TouchCancel(int fingerId);

    static void TypeText(std::string text);

  private:
    // Every event is queued here: `code` is the key code, mouse button or
    // finger id, `position` the pointer's place or the scroll amount.
    static void Feed(Input::RawEvent::Kind kind, int code, Vector2 position = Vector2{0.0f, 0.0f},
                     std::string text = {});
};

}  // namespace engine
