#pragma once

#include <string>
#include <string_view>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

// The input state the game reads during a frame.
//
// Raw events arrive through InputFeed (from the window, a scripted run or a
// test) and wait in a queue; BeginFrame, called by the engine once at the start
// of every frame, applies them in order and works out the state of the frame.
// Nothing read here changes between two BeginFrame calls.
//
// Screen positions are pixels with the origin at the bottom-left and y up.
//
// Each key, mouse button and finger changes at most once per frame, so no
// press is lost: a key pressed and released before the same BeginFrame is
// "down" (and held) in that frame and "up" in the next. A change that has to
// wait holds back the later events of the same key, button or finger, which
// keeps their order.
//
// Touches are listed in the order of first contact. A touch is Began in its
// first frame, Moved when its position changed since the previous frame,
// Stationary otherwise, and Ended (or Canceled) in the frame its release is
// applied; it leaves the list in the next frame.
//
// Main thread only.
class Input {
  public:
    // The engine's per-frame step: applies the queued events and updates the
    // smoothed axes by the frame's real (unscaled) time in seconds.
    static void BeginFrame(float unscaledDeltaTime);
    // Empties the queue and all state; the settings return to their defaults.
    static void Reset();

    // Touches.
    static int touchCount();
    static Touch GetTouch(int index);

    // Mouse; buttons are 0 left, 1 right, 2 middle.
    static Vector3 mousePosition();  // z is 0
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Scroll this frame (y: wheel away from the user is positive).
    static Vector2 mouseScrollDelta();
    // True once a real mouse event has been applied since Reset.
    static bool mousePresent();

    // Keys by name, ignoring case (see KeyCode.h for the names), or by code.
    static bool GetKeyDown(std::string_view name);
    static bool GetKey(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // A key or mouse button went down this frame.
    static bool anyKeyDown();
    // Text typed this frame.
    static const std::string& inputString();

    // Axes:
    //  "Mouse X", "Mouse Y": pointer movement this frame × kPointerAxisSensitivity;
    //  "Mouse ScrollWheel": scroll this frame (y);
    //  "Horizontal" (a/d, left/right), "Vertical" (s/w, down/up): raw −1, 0 or 1;
    //  smoothed, the value moves towards the raw one at kKeyAxisSpeed units per
    //  second of unscaled time, and drops to 0 first when the direction reverses.
    // The pointer axes are the same raw and smoothed.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    // True while a key of the "Horizontal" or "Vertical" axis is held.
    static bool GetButton(std::string_view name);

    static bool cursorVisible();
    static void SetCursorVisible(bool visible);

    // When on (the default) and there is no real mouse, the first finger to
    // touch down drives the mouse position and button 0 until it lifts.
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    static constexpr float kPointerAxisSensitivity = 0.1f;
    static constexpr float kKeyAxisSpeed = 3.0f;

  private:
    friend class InputFeed;

    struct RawEvent {
        enum class Kind {
            KeyPress,
            KeyRelease,
            MouseMove,
            MousePress,
            MouseRelease,
            Scroll,
            TouchDown,
            TouchMove,
            TouchUp,
            TouchCancel,
            Text,
        };
        Kind kind = Kind::Text;
        int code = 0;  // the key code, mouse button or finger id
        Vector2 position = Vector2{0.0f, 0.0f};
        std::string text;
    };

    struct State;
    static State& GetState();
    static void Enqueue(RawEvent event);
};

}  // namespace engine
