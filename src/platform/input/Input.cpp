/*
 * Turns queued raw events into one picture of keys, mouse, touches and text per frame, and answers
 * the game's queries from it. Events go into a single State shared through GetState; State::Frame
 * clears the one-frame marks, applies the events, settles touch phases, lets a finger stand in for
 * the mouse and then derives movement and axes. An event whose key, button or finger has already
 * changed this frame goes to `carried` and is tried first in the next one. The query methods only
 * read the State.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

namespace {

// Sizes the button array and bounds the queries; the 0 to 2 check in InputFeed has to agree with
// it.
constexpr int kMouseButtonCount = 3;

// A key or mouse button in one frame. `changed` marks the one change a frame allows.
struct PressState {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changed = false;

    // Leaves `held` alone, so a key stays held over many frames until its release is applied.
    void StartFrame() { down = up = changed = false; }

    // Both return false when the change has to wait for the next frame.
    bool Press() {
        if (held) {
            return true;  // already down: a repeat, nothing changes
        }
        if (changed) {
            return false;  // released this frame
        }
        held = down = changed = true;
        return true;
    }
    bool Release() {
        if (!held) {
            return true;
        }
        if (changed) {
            return false;  // pressed this frame: the release shows next frame
        }
        held = false;
        up = changed = true;
        return true;
    }
};

struct TouchRecord {
    int fingerId = 0;
    Vector2 position = Vector2{0.0f, 0.0f};
    Vector2 previous = Vector2{0.0f, 0.0f};  // position at the end of the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool changed = false;  // began, ended or was canceled this frame
};

bool IsOver(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
}

float Sign(float value) {
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

float MoveTowards(float current, float target, float maxStep) {
    if (std::fabs(target - current) <= maxStep) {
        return target;
    }
    return current + Sign(target - current) * maxStep;
}

// The smoothed value of a key axis after one frame.
float SmoothAxis(float current, float raw, float step) {
    // A reversal starts again from the middle: at 0.6 with raw -1 and a step of 0.05 the result is
    // -0.05, not 0.55. With no key held raw is 0, which skips this, so the value glides back.
    if (raw != 0.0f && current != 0.0f && Sign(raw) != Sign(current)) {
        current = 0.0f;
    }
    return MoveTowards(current, raw, step);
}

enum class Axis { None, MouseX, MouseY, ScrollWheel, Horizontal, Vertical };

// The match is exact, so case matters here, unlike in key names.
Axis AxisFromName(std::string_view name) {
    if (name == "Mouse X")
        return Axis::MouseX;
    if (name == "Mouse Y")
        return Axis::MouseY;
    if (name == "Mouse ScrollWheel")
        return Axis::ScrollWheel;
    if (name == "Horizontal")
        return Axis::Horizontal;
    if (name == "Vertical")
        return Axis::Vertical;
    return Axis::None;
}

}  // namespace

struct Input::State {
    std::vector<RawEvent> queue;
    // Events held back from earlier frames; they go before the queue.
    std::vector<RawEvent> carried;

    std::array<PressState, kKeyCodeCount> keys{};
    std::array<PressState, kMouseButtonCount> buttons{};
    std::vector<TouchRecord> touches;
    Vector2 mouse = Vector2{0.0f, 0.0f};
    Vector2 mouseDelta = Vector2{0.0f, 0.0f};
    Vector2 scroll = Vector2{0.0f, 0.0f};
    std::string text;
    bool anyDown = false;
    // Set by the first mouse event and kept until Reset; from then on no finger can drive the
    // mouse.
    bool mouseSeen = false;
    float horizontal = 0.0f;
    float vertical = 0.0f;

    // The finger standing in for the mouse, while one does.
    bool fingerDrivesMouse = false;
    // Has a meaning only while fingerDrivesMouse is true, as 0 can be a real finger id.
    int mouseFingerId = 0;

    bool cursorVisible = true;
    bool simulateMouse = true;

    // The pointer goes into `touches`, so it is good only until that vector grows or loses an
    // element.
    TouchRecord* FindTouch(int fingerId) {
        auto it = std::find_if(touches.begin(), touches.end(), [&](const TouchRecord& touch) {
            return touch.fingerId == fingerId;
        });
        return it == touches.end() ? nullptr : &*it;
    }

    void StartFrame() {
        for (PressState& key : keys) {
            key.StartFrame();
        }
        for (PressState& button : buttons) {
            button.StartFrame();
        }
        // Finished touches go before the events are applied, so a held-back TouchDown of the same
        // finger finds no old record and starts a new touch.
        touches.erase(std::remove_if(touches.begin(), touches.end(),
                                     [](const TouchRecord& touch) { return IsOver(touch.phase); }),
                      touches.end());
        for (TouchRecord& touch : touches) {
            touch.previous = touch.position;
            touch.changed = false;
        }
        scroll = Vector2{0.0f, 0.0f};
        text.clear();
    }

    // False when the event has to wait for the next frame.
    bool Apply(const RawEvent& event) {
        using Kind = RawEvent::Kind;
        // Only key, button, touch-down and touch-lift events can be refused. Moves, scroll and
        // text may repeat within a frame and are taken at once.
        switch (event.kind) {
            case Kind::KeyPress:
                // The code indexes the array unchecked, so it must be a KeyCode value; likewise a
                // button code must be 0 to 2.
                return keys[static_cast<std::size_t>(event.code)].Press();
            case Kind::KeyRelease:
                return keys[static_cast<std::size_t>(event.code)].Release();
            case Kind::MouseMove:
                mouseSeen = true;
                mouse = event.position;
                return true;
            case Kind::MousePress:
                mouseSeen = true;
                return buttons[static_cast<std::size_t>(event.code)].Press();
            case Kind::MouseRelease:
                mouseSeen = true;
                return buttons[static_cast<std::size_t>(event.code)].Release();
            case Kind::Scroll:
                mouseSeen = true;
                // Adds up over the frame: scrolls of 1 and 2 give 3.
                scroll = Vector2{scroll.x + event.position.x, scroll.y + event.position.y};
                return true;
            case Kind::TouchDown:
                return TouchDown(event.code, event.position);
            case Kind::TouchMove:
                // A move of a finger that is unknown or already over is dropped.
                if (TouchRecord* touch = FindTouch(event.code); touch && !IsOver(touch->phase)) {
                    touch->position = event.position;
                }
                return true;
            case Kind::TouchUp:
                return TouchLift(event.code, TouchPhase::Ended);
            case Kind::TouchCancel:
                return TouchLift(event.code, TouchPhase::Canceled);
            case Kind::Text:
                text += event.text;
                return true;
        }
        return true;
    }

    bool TouchDown(int fingerId, Vector2 position) {
        if (TouchRecord* touch = FindTouch(fingerId)) {
            // The same finger lifted this frame: it touches down again next frame.
            // Otherwise it is already down and the event repeats what we know.
            return !touch->changed;
        }
        // Starting with `changed` set keeps the phase at Began for this frame and makes a lift in
        // the same frame wait.
        touches.push_back(TouchRecord{fingerId, position, position, TouchPhase::Began, true});
        return true;
    }

    // Marks the record instead of erasing it, so the game can still see the end of the touch. A
    // lift brings no position: the touch ends where its last move left it.
    bool TouchLift(int fingerId, TouchPhase phase) {
        TouchRecord* touch = FindTouch(fingerId);
        if (touch == nullptr || IsOver(touch->phase)) {
            return true;
        }
        if (touch->changed) {
            return false;  // began this frame: it ends next frame
        }
        touch->phase = phase;
        touch->changed = true;
        return true;
    }

    // Tries carried events before new ones, which keeps the order they were fed in. If press,
    // release and press of one key arrive together, the first frame takes the press, the second
    // the release and the third the last press.
    void ApplyEvents() {
        std::vector<RawEvent> events = std::move(carried);
        carried.clear();
        events.insert(events.end(), std::make_move_iterator(queue.begin()),
                      std::make_move_iterator(queue.end()));
        queue.clear();

        // Keys, buttons and fingers whose events wait for a later frame.
        std::vector<std::pair<RawEvent::Kind, int>> waiting;
        for (RawEvent& event : events) {
            // The family is part of the subject because codes overlap: key 0, button 0 and finger
            // 0 are different things.
            const auto subject = std::make_pair(Family(event.kind), event.code);
            const bool mustWait =
                std::find(waiting.begin(), waiting.end(), subject) != waiting.end();
            // Once an event is refused, later ones of its subject aren't even tried. Otherwise the
            // second press in a press, release, press row would meet a key that is still held,
            // count as a repeat and be lost.
            if (mustWait || !Apply(event)) {
                if (!mustWait) {
                    waiting.push_back(subject);
                }
                carried.push_back(std::move(event));
            }
        }
    }

    // Events that change the same kind of thing share a family, so that a
    // waiting press also holds back the release that follows it.
    static RawEvent::Kind Family(RawEvent::Kind kind) {
        using Kind = RawEvent::Kind;
        switch (kind) {
            case Kind::KeyRelease:
                return Kind::KeyPress;
            case Kind::MouseRelease:
                return Kind::MousePress;
            case Kind::TouchMove:
            case Kind::TouchUp:
            case Kind::TouchCancel:
                return Kind::TouchDown;
            default:
                return kind;
        }
    }

    // Has to run before DriveMouseWithTouch: it turns last frame's Began into Moved or Stationary,
    // and a finger takes over the mouse only while Began. It compares just the two frame ends, so
    // a finger that moves away and back to the same spot is Stationary.
    void UpdateTouchPhases() {
        for (TouchRecord& touch : touches) {
            if (touch.changed) {
                continue;  // Began, Ended or Canceled this frame
            }
            const bool moved =
                touch.position.x != touch.previous.x || touch.position.y != touch.previous.y;
            touch.phase = moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
    }

    // Returns true when a finger took over the mouse this frame.
    bool DriveMouseWithTouch() {
        PressState& primary = buttons[0];
        if (fingerDrivesMouse) {
            TouchRecord* touch = FindTouch(mouseFingerId);
            const bool stillSimulating = simulateMouse && !mouseSeen;
            // Also follows the finger in the frame it lifts, so button 0 comes up at the finger's
            // last position.
            if (touch != nullptr && stillSimulating) {
                mouse = touch->position;
            }
            // Without this release button 0 would stay held after the finger is gone, the setting
            // is switched off or a real mouse appears.
            if (touch == nullptr || IsOver(touch->phase) || !stillSimulating) {
                primary.Release();
                fingerDrivesMouse = false;
            }
        }
        // Button 0 may change only once per frame, so no finger takes over in a frame that has
        // already pressed or released it.
        if (fingerDrivesMouse || !simulateMouse || mouseSeen || primary.changed) {
            return false;
        }
        for (const TouchRecord& touch : touches) {
            // A finger that was already down when the setting is switched on doesn't take over; it
            // has to touch down anew.
            if (touch.phase == TouchPhase::Began) {
                fingerDrivesMouse = true;
                mouseFingerId = touch.fingerId;
                mouse = touch.position;
                primary.Press();
                return true;
            }
        }
        return false;
    }

    // At 3 units per second a frame of 1/60 s moves an axis by 0.05, so a held key needs about 20
    // frames, a third of a second, to bring it from 0 to 1.
    void UpdateAxes(float deltaTime) {
        const float step = kKeyAxisSpeed * deltaTime;
        horizontal = SmoothAxis(horizontal, RawKeyAxis(Axis::Horizontal), step);
        vertical = SmoothAxis(vertical, RawKeyAxis(Axis::Vertical), step);
    }

    // Where asserts are compiled out, a bad index gives null and the button queries answer false.
    const PressState* Button(int button) const {
        assert(button >= 0 && button < kMouseButtonCount &&
               "mouse buttons are 0 (left), 1 (right) and 2 (middle)");
        if (button < 0 || button >= kMouseButtonCount) {
            return nullptr;
        }
        return &buttons[static_cast<std::size_t>(button)];
    }

    bool Held(KeyCode key) const { return keys[static_cast<std::size_t>(key)].held; }

    // Two keys for one direction count once and opposite directions cancel: a with left gives -1,
    // a with d gives 0. Whatever isn't Horizontal is read as Vertical, so pass only these two.
    float RawKeyAxis(Axis axis) const {
        const bool positive = axis == Axis::Horizontal
                                  ? Held(KeyCode::D) || Held(KeyCode::RightArrow)
                                  : Held(KeyCode::W) || Held(KeyCode::UpArrow);
        const bool negative = axis == Axis::Horizontal
                                  ? Held(KeyCode::A) || Held(KeyCode::LeftArrow)
                                  : Held(KeyCode::S) || Held(KeyCode::DownArrow);
        return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
    }

    void Frame(float deltaTime) {
        // Saved before an event or a finger can move the pointer. Movement is the difference
        // between frame ends: x going from 100 to 130 and back to 120 gives 20.
        const Vector2 mouseBefore = mouse;
        StartFrame();
        ApplyEvents();
        UpdateTouchPhases();
        // The pointer jumps to a finger that takes over the mouse; that jump is
        // not movement, as a touch has no movement in its first frame.
        const bool fingerTookOver = DriveMouseWithTouch();
        mouseDelta = fingerTookOver ? Vector2{0.0f, 0.0f}
                                    : Vector2{mouse.x - mouseBefore.x, mouse.y - mouseBefore.y};
        // Comes after the finger step, so a press of button 0 made by a finger counts too.
        anyDown =
            std::any_of(keys.begin(), keys.end(), [](const PressState& k) { return k.down; }) ||
            std::any_of(buttons.begin(), buttons.end(), [](const PressState& b) { return b.down; });
        UpdateAxes(deltaTime);
    }
};

Input::State& Input::GetState() {
    static State state;
    return state;
}

void Input::Enqueue(RawEvent event) {
    GetState().queue.push_back(std::move(event));
}

// A negative time would make the axis step negative and push the axes away from their targets.
void Input::BeginFrame(float unscaledDeltaTime) {
    assert(unscaledDeltaTime >= 0.0f && "Input::BeginFrame takes the frame's elapsed real time");
    GetState().Frame(unscaledDeltaTime);
}

// Held keys vanish without an "up" frame and carried events are dropped too. A finger still on the
// screen is unknown until its next TouchDown.
void Input::Reset() {
    GetState() = State();
}

// Includes touches that ended this frame, so it can exceed the number of fingers on the screen.
int Input::touchCount() {
    return static_cast<int>(GetState().touches.size());
}

Touch Input::GetTouch(int index) {
    const std::vector<TouchRecord>& touches = GetState().touches;
    assert(index >= 0 && index < static_cast<int>(touches.size()) &&
           "Input::GetTouch takes an index below Input::touchCount()");
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        return Touch{};
    }
    const TouchRecord& record = touches[static_cast<std::size_t>(index)];
    Touch touch;
    touch.fingerId = record.fingerId;
    touch.position = record.position;
    touch.phase = record.phase;
    // A touch may move in the frame it began. That movement is never reported, as the next frame
    // measures from the moved position.
    if (record.phase != TouchPhase::Began) {
        touch.deltaPosition =
            Vector2{record.position.x - record.previous.x, record.position.y - record.previous.y};
    }
    return touch;
}

Vector3 Input::mousePosition() {
    const Vector2& mouse = GetState().mouse;
    return Vector3{mouse.x, mouse.y, 0.0f};
}

bool Input::GetMouseButtonDown(int button) {
    const PressState* state = GetState().Button(button);
    return state != nullptr && state->down;
}

bool Input::GetMouseButton(int button) {
    const PressState* state = GetState().Button(button);
    return state != nullptr && state->held;
}

bool Input::GetMouseButtonUp(int button) {
    const PressState* state = GetState().Button(button);
    return state != nullptr && state->up;
}

Vector2 Input::mouseScrollDelta() {
    return GetState().scroll;
}

bool Input::mousePresent() {
    return GetState().mouseSeen;
}

namespace {

// An unknown name in a query counts as a programming error and asserts, while InputFeed only logs
// it. Without asserts the empty result makes the query false.
std::optional<KeyCode> KeyForQuery(std::string_view name) {
    std::optional<KeyCode> key = KeyCodeFromName(name);
    assert(key.has_value() && "unknown key name: see KeyCode.h for the names Input knows");
    return key;
}

}  // namespace

// A query by name searches the name table on each call; the KeyCode overload indexes the array
// directly.
bool Input::GetKeyDown(std::string_view name) {
    const std::optional<KeyCode> key = KeyForQuery(name);
    return key && GetKeyDown(*key);
}

bool Input::GetKey(std::string_view name) {
    const std::optional<KeyCode> key = KeyForQuery(name);
    return key && GetKey(*key);
}

bool Input::GetKeyUp(std::string_view name) {
    const std::optional<KeyCode> key = KeyForQuery(name);
    return key && GetKeyUp(*key);
}

bool Input::GetKeyDown(KeyCode key) {
    return GetState().keys[static_cast<std::size_t>(key)].down;
}

bool Input::GetKey(KeyCode key) {
    return GetState().keys[static_cast<std::size_t>(key)].held;
}

bool Input::GetKeyUp(KeyCode key) {
    return GetState().keys[static_cast<std::size_t>(key)].up;
}

bool Input::anyKeyDown() {
    return GetState().anyDown;
}

// The reference shows the live text, which the next BeginFrame clears; copy it to keep it longer.
const std::string& Input::inputString() {
    return GetState().text;
}

// Only the two key axes have a smoothed value; other names, unknown ones included, go on to
// GetAxisRaw.
float Input::GetAxis(std::string_view name) {
    const State& state = GetState();
    switch (AxisFromName(name)) {
        case Axis::Horizontal:
            return state.horizontal;
        case Axis::Vertical:
            return state.vertical;
        default:
            return GetAxisRaw(name);
    }
}

float Input::GetAxisRaw(std::string_view name) {
    const State& state = GetState();
    const Axis axis = AxisFromName(name);
    assert(axis != Axis::None &&
           "unknown axis: use \"Mouse X\", \"Mouse Y\", \"Mouse ScrollWheel\", \"Horizontal\" "
           "or \"Vertical\"");
    switch (axis) {
        case Axis::MouseX:
            // With a sensitivity of 0.1, a move of 20 pixels to the right gives 2.
            return state.mouseDelta.x * kPointerAxisSensitivity;
        case Axis::MouseY:
            return state.mouseDelta.y * kPointerAxisSensitivity;
        case Axis::ScrollWheel:
            return state.scroll.y;
        case Axis::Horizontal:
        case Axis::Vertical:
            return state.RawKeyAxis(axis);
        case Axis::None:
            break;
    }
    return 0.0f;
}

// Not the same as a non-zero axis: with a and d both held the raw axis is 0, yet this is true.
bool Input::GetButton(std::string_view name) {
    const State& state = GetState();
    const Axis axis = AxisFromName(name);
    assert((axis == Axis::Horizontal || axis == Axis::Vertical) &&
           "Input::GetButton knows the buttons \"Horizontal\" and \"Vertical\"");
    if (axis == Axis::Horizontal) {
        return state.Held(KeyCode::A) || state.Held(KeyCode::D) || state.Held(KeyCode::LeftArrow) ||
               state.Held(KeyCode::RightArrow);
    }
    if (axis == Axis::Vertical) {
        return state.Held(KeyCode::W) || state.Held(KeyCode::S) || state.Held(KeyCode::UpArrow) ||
               state.Held(KeyCode::DownArrow);
    }
    return false;
}

bool Input::cursorVisible() {
    return GetState().cursorVisible;
}

void Input::SetCursorVisible(bool visible) {
    GetState().cursorVisible = visible;
}

bool Input::simulateMouseWithTouches() {
    return GetState().simulateMouse;
}

// Takes effect at the next BeginFrame: if a finger drives the mouse when this is switched off,
// button 0 is released then.
void Input::SetSimulateMouseWithTouches(bool on) {
    GetState().simulateMouse = on;
}

}  // namespace engine
