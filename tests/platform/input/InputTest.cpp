/*
 * Exercises the frame-based input layer: InputFeed calls queue raw events, Input::BeginFrame
 * applies them, and the Input getters then report that frame's state. Because the state is static,
 * the fixture resets it around each test. Keys and mouse buttons run through one table, so both
 * are held to the same down, held, up sequence; touches, motion, axes, text, rejected events and
 * reset have tests of their own. What a test checks depends on which feed calls fall between two
 * Frame() calls, so moving one of those calls changes its meaning.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/input/InputFeed.h"

using engine::Debug;
using engine::Input;
using engine::InputFeed;
using engine::KeyCode;
using engine::LogCapture;
using engine::LogLevel;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

namespace {

Vector2 V(float x, float y) {
    return Vector2{x, y};
}

class InputTest : public ::testing::Test {
  protected:
    // Input is static, so a key still held or an event still queued would otherwise carry over
    // into the next test.
    void SetUp() override { Input::Reset(); }
    void TearDown() override { Input::Reset(); }

    // The step length matters to the smoothed key axes, whose test passes its own; the other tests
    // take the default.
    static void Frame(float dt = 0.02f) { Input::BeginFrame(dt); }

    // Collects the ids in index order, so one comparison checks both which touches are listed and
    // in what order.
    static std::vector<int> FingerIds() {
        std::vector<int> ids;
        for (int i = 0; i < Input::touchCount(); ++i) {
            ids.push_back(Input::GetTouch(i).fingerId);
        }
        return ids;
    }
};

// One pressable thing seen through the read side: down, held, up.
struct Pressable {
    const char* what;
    std::function<void()> press;
    std::function<void()> release;
    std::function<bool()> down;
    std::function<bool()> held;
    std::function<bool()> up;
};

// The second entry presses through KeyCode::Escape but reads "Escape" and "ESCAPE", so it passes
// only if names are matched regardless of case and resolve to the same key as the code.
std::vector<Pressable> Pressables() {
    return {
        {"key by name", [] { InputFeed::PressKey("space"); },
         [] { InputFeed::ReleaseKey("space"); }, [] { return Input::GetKeyDown("space"); },
         [] { return Input::GetKey("space"); }, [] { return Input::GetKeyUp("space"); }},
        {"key by code, read by another case", [] { InputFeed::PressKey(KeyCode::Escape); },
         [] { InputFeed::ReleaseKey(KeyCode::Escape); }, [] { return Input::GetKeyDown("Escape"); },
         [] { return Input::GetKey("ESCAPE"); }, [] { return Input::GetKeyUp(KeyCode::Escape); }},
        {"right mouse button", [] { InputFeed::PressMouse(1); }, [] { InputFeed::ReleaseMouse(1); },
         [] { return Input::GetMouseButtonDown(1); }, [] { return Input::GetMouseButton(1); },
         [] { return Input::GetMouseButtonUp(1); }},
    };
}

// Packs the three queries into one string: "DH-" is the frame of the press, "-H-" a continued hold
// and "--U" the frame of the release. Comparing the whole string also proves that the other
// queries are false.
std::string State(const Pressable& p) {
    return std::string(p.down() ? "D" : "-") + (p.held() ? "H" : "-") + (p.up() ? "U" : "-");
}

}  // namespace

TEST_F(InputTest, PressesShowDownHeldAndUpInTheirFrames) {
    for (const Pressable& p : Pressables()) {
        // SetUp runs once per test, not once per table entry, so each entry needs its own reset.
        Input::Reset();
        p.press();
        EXPECT_EQ(State(p), "---") << p.what << ": nothing before the frame applies it";
        Frame();
        EXPECT_EQ(State(p), "DH-") << p.what;
        // The table includes a mouse button, so this also requires anyKeyDown() to count mouse
        // buttons.
        EXPECT_TRUE(Input::anyKeyDown()) << p.what;
        Frame();
        EXPECT_EQ(State(p), "-H-") << p.what;
        EXPECT_FALSE(Input::anyKeyDown()) << p.what;
        p.press();  // a repeat while held changes nothing
        // The ignored repeat must not use up a frame of its own: the release still shows in the
        // very next one.
        p.release();
        Frame();
        EXPECT_EQ(State(p), "--U") << p.what;
        Frame();
        EXPECT_EQ(State(p), "---") << p.what;
    }
}

TEST_F(InputTest, QuickTapsWithinOneFrameAreNeverLost) {
    for (const Pressable& p : Pressables()) {
        Input::Reset();
        p.press();
        // Both events are queued before a frame runs. If one frame applied both, the button would
        // be up again before game code could see it held, so the release has to wait for the
        // following frame.
        p.release();
        Frame();
        EXPECT_EQ(State(p), "DH-") << p.what << ": the tap shows as down";
        Frame();
        EXPECT_EQ(State(p), "--U") << p.what << ": and its release in the next frame";
        Frame();
        EXPECT_EQ(State(p), "---") << p.what;

        // A double tap between two frames plays out one change per frame.
        p.press();
        p.release();
        p.press();
        p.release();
        std::vector<std::string> frames;
        // Four queued changes take four frames; the fifth shows that nothing is left in the queue.
        for (int i = 0; i < 5; ++i) {
            Frame();
            frames.push_back(State(p));
        }
        EXPECT_EQ(frames, (std::vector<std::string>{"DH-", "--U", "DH-", "--U", "---"})) << p.what;
    }
}

TEST_F(InputTest, TouchGoesThroughItsPhasesAndLeavesAfterEnding) {
    InputFeed::TouchDown(5, V(10, 20));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch touch = Input::GetTouch(0);
    EXPECT_EQ(touch.fingerId, 5);
    EXPECT_EQ(touch.phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(touch.position.x, 10);
    // A new contact has no earlier position to measure from, so its delta is 0 and not 10.
    EXPECT_FLOAT_EQ(touch.deltaPosition.x, 0);

    // With no event for the finger, Began still gives way to Stationary, so Began is seen for one
    // frame only.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // Unlike presses, moves within a frame are merged: 10 to 11 to 13 gives a delta of 3, and 20
    // to 22 to 24 gives 4.
    InputFeed::TouchMove(5, V(11, 22));
    InputFeed::TouchMove(5, V(13, 24));
    Frame();
    touch = Input::GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(touch.position.x, 13);
    EXPECT_FLOAT_EQ(touch.position.y, 24);
    EXPECT_FLOAT_EQ(touch.deltaPosition.x, 3) << "deltas cover the whole frame";
    EXPECT_FLOAT_EQ(touch.deltaPosition.y, 4);

    Frame();
    touch = Input::GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Stationary);
    EXPECT_FLOAT_EQ(touch.deltaPosition.x, 0);

    // A move and a lift may share a frame. The phase is then Ended, but the last motion is still
    // reported: x goes from 13 to 15, a delta of 2.
    InputFeed::TouchMove(5, V(15, 24));
    InputFeed::TouchUp(5);
    Frame();
    touch = Input::GetTouch(0);
    EXPECT_EQ(touch.phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(touch.position.x, 15);
    EXPECT_FLOAT_EQ(touch.deltaPosition.x, 2);

    // An ended touch stays listed for one frame, so that its end can be read, and is then removed.
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchTapsAndRetouchesWithinOneFrameKeepEveryPhase) {
    // Down and up before one frame: Began, then Ended, then gone.
    InputFeed::TouchDown(1, V(5, 5));
    InputFeed::TouchUp(1);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);

    // A held finger lifting and touching down again before one frame: it ends,
    // and the new contact begins in the next frame, at its new place.
    InputFeed::TouchDown(1, V(5, 5));
    Frame();
    InputFeed::TouchUp(1);
    InputFeed::TouchDown(1, V(50, 60));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The ending contact keeps its old place; the queued position, x = 50, must not leak into it.
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 5);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 50);

    // A cancel takes the same course as a lift: one frame in the final phase, then removal.
    InputFeed::TouchCancel(1);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TouchesAreListedInOrderOfFirstContact) {
    InputFeed::TouchDown(7, V(0, 0));
    InputFeed::TouchDown(2, V(1, 1));
    Frame();
    // Finger 7 touched first, so it comes before finger 2 despite its higher id.
    EXPECT_EQ(FingerIds(), (std::vector<int>{7, 2}));
    InputFeed::TouchUp(7);
    InputFeed::TouchDown(4, V(2, 2));
    InputFeed::TouchMove(2, V(3, 3));
    Frame();
    // Finger 7 has ended but keeps index 0 for this frame, and the new finger is appended. Once 7
    // is removed, finger 2 slides from index 1 to 0, so a finger must be followed by its fingerId,
    // not by its index.
    EXPECT_EQ(FingerIds(), (std::vector<int>{7, 2, 4}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(FingerIds(), (std::vector<int>{2, 4}));
}

TEST_F(InputTest, MouseMotionAndScrollArePerFrame) {
    InputFeed::MoveMouse(V(100, 50));
    // Puts the pointer at (100, 50), the starting point for the motion measured in the next frame.
    Frame();
    InputFeed::MoveMouse(V(104, 49));
    InputFeed::MoveMouse(V(110, 45));
    InputFeed::Scroll(V(0, 2));
    InputFeed::Scroll(V(0.5f, 1));
    // Motion runs from the last frame's position to the latest one: x by 10 and y by -5, each
    // times 0.1. Scroll events are added up instead, 2 + 1 = 3 in y, and the wheel axis reports
    // that sum unscaled.
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 110);
    EXPECT_FLOAT_EQ(Input::mousePosition().y, 45);
    EXPECT_FLOAT_EQ(Input::mousePosition().z, 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f) << "10 pixels at 0.1 per pixel";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), -0.5f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().x, 0.5f);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta().y, 3);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 3);
    // Without new events motion and scroll fall back to 0, while the position stays.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0);
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 110);
}

TEST_F(InputTest, KeyAxesAreRawOrSmoothedWithSnapOnReversal) {
    InputFeed::PressKey("d");
    std::vector<float> smoothed;
    for (int i = 0; i < 4; ++i) {
        // The smoothed value moves 3 units per second, so a 0.1 second frame adds 0.3. The fourth
        // step would reach 1.2 and is held at 1.
        Frame(0.1f);
        EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
        smoothed.push_back(Input::GetAxis("Horizontal"));
    }
    EXPECT_NEAR(smoothed[0], 0.3f, 1e-6);
    EXPECT_NEAR(smoothed[1], 0.6f, 1e-6);
    EXPECT_NEAR(smoothed[2], 0.9f, 1e-6);
    EXPECT_FLOAT_EQ(smoothed[3], 1.0f) << "never past the raw value";
    EXPECT_TRUE(Input::GetButton("Horizontal"));
    EXPECT_FALSE(Input::GetButton("Vertical"));

    // The axis stands at 1 here. Reversing snaps it to 0 and then takes one step of 0.3 toward -1;
    // without the snap it would read 0.7.
    InputFeed::ReleaseKey("d");
    InputFeed::PressKey("left");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-6) << "reversing drops to 0 first";

    // Half the frame time gives half the step: -0.3 + 3 * 0.05 = -0.15.
    InputFeed::ReleaseKey("left");
    Frame(0.05f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-6) << "released, it eases back to 0";
    EXPECT_FALSE(Input::GetButton("Horizontal"));

    // Opposite keys cancel in the value but the button is still held.
    InputFeed::PressKey("w");
    // "w" and "up" push the same way against "down", yet the raw value is 0: two keys on one side
    // count once.
    InputFeed::PressKey("down");
    InputFeed::PressKey("up");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0);
    EXPECT_TRUE(Input::GetButton("Vertical"));
    InputFeed::ReleaseKey("down");
    Frame(0.1f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
}

TEST_F(InputTest, FirstTouchDrivesTheMouseWhenThereIsNoRealMouse) {
    InputFeed::TouchDown(3, V(30, 40));
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 30);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0) << "jumping to the finger is not motion";

    InputFeed::TouchDown(8, V(300, 400));  // a second finger does not take over
    // The pointer follows finger 3 from 30 to 50, and 20 pixels at 0.1 per pixel give the axis
    // value 2.
    InputFeed::TouchMove(3, V(50, 40));
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // Lifting the driving finger releases the simulated button but leaves the pointer where it
    // was.
    InputFeed::TouchUp(3);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50);
    InputFeed::TouchMove(8, V(310, 400));
    Frame();
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 50) << "the other finger was already down";

    // Switched off, touches leave the mouse alone.
    Input::Reset();
    // This has to follow Reset(), which turns the simulation back on.
    Input::SetSimulateMouseWithTouches(false);
    InputFeed::TouchDown(1, V(30, 40));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 0);

    // With a real mouse, likewise.
    Input::Reset();
    // One mouse move is enough for a mouse to count as present; the later touch then leaves x at 1
    // and presses no button.
    InputFeed::MoveMouse(V(1, 1));
    Frame();
    InputFeed::TouchDown(1, V(30, 40));
    Frame();
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(Input::mousePosition().x, 1);
}

TEST_F(InputTest, TypedTextLastsOneFrame) {
    // Pieces typed before the same frame are joined in the order they arrive.
    InputFeed::TypeText("ab");
    InputFeed::TypeText("c");
    Frame();
    EXPECT_EQ(Input::inputString(), "abc");
    Frame();
    EXPECT_EQ(Input::inputString(), "");
}

TEST_F(InputTest, UnknownFeedEventsAreWarnedAndDropped) {
    // The echo setting is static and outlives this test, so it is switched back on at the end.
    Debug::SetEcho(false);
    // The capture starts before the first feed call, so it sees the warnings whether they are
    // raised on feeding or in Frame().
    LogCapture log;
    InputFeed::PressKey("hyperspace");
    InputFeed::PressMouse(5);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "hyperspace"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "mouse button 5"));
    EXPECT_FALSE(Input::anyKeyDown());
    Debug::SetEcho(true);
}

TEST_F(InputTest, ResetDropsQueuedEventsAndRestoresSettings) {
    Input::SetCursorVisible(false);
    Input::SetSimulateMouseWithTouches(false);
    InputFeed::PressKey("q");
    InputFeed::TouchDown(1, V(1, 1));
    // No frame has run yet, so the key and the touch exist only as queued events. If Reset()
    // cleared just the applied state, the next Frame() would bring both back.
    Input::Reset();
    Frame();
    EXPECT_FALSE(Input::GetKey("q"));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::cursorVisible());
    EXPECT_TRUE(Input::simulateMouseWithTouches());
}
