/*
 * Feeds hand-made SDL events to SdlInput and checks what the engine's Input then reports. Handle
 * takes an event in, and the result is read after Apply has begun a new frame, so a test that
 * skips Apply sees the old state. The window and drawable sizes differ on purpose, to show up a
 * missing scale.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/input/Input.h"
#include "platform/window/SdlInput.h"
#include "support/EngineFixture.h"

namespace {

class SdlInputTest : public enginetest::EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A window of 640 x 360 units drawn at twice the pixels.
        input.SetSizes(640, 360, 1280, 720);
    }
    static void Apply() { engine::Input::BeginFrame(1.0f / 60); }

    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so the position has to go into the member that belongs to the
        // event type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
        }
        return e;
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }

    // GoogleTest builds a new fixture object for each test, so finger ids do not carry over.
    engine::SdlInput input;
};

TEST_F(SdlInputTest, MousePositionsBecomeBottomLeftDrawablePixels) {
    input.Handle(Mouse(SDL_MOUSEMOTION, 10, 0));
    Apply();
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().x, 20);
    // SDL counts y down from the top and the engine up from the bottom: 720 - 1 - 0 x 2 = 719. The
    // click at y 180 gives 720 - 1 - 360 = 359.
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 719);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_BUTTON_RIGHT));
    Apply();
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(1));
    EXPECT_FLOAT_EQ(engine::Input::mousePosition().y, 359);
}

TEST_F(SdlInputTest, KeysAndTextReachTheEngineByName) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    EXPECT_TRUE(input.Handle(key));
    key.key.keysym.sym = SDLK_q;
    input.Handle(key);
    key.key.keysym.sym = SDLK_F5;  // not a key the game reads
    EXPECT_FALSE(input.Handle(key));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "é1");
    input.Handle(text);
    Apply();
    EXPECT_TRUE(engine::Input::GetKeyDown("Escape"));
    EXPECT_TRUE(engine::Input::GetKeyDown("q"));
    EXPECT_EQ(engine::Input::inputString(), "é1");
    EXPECT_EQ(engine::SdlInput::MapKey(SDLK_SPACE), engine::KeyCode::Space);
}

TEST_F(SdlInputTest, FingersKeepSmallStableIdsAndTheMouseCanPlayFingerZero) {
    input.Handle(Finger(SDL_FINGERDOWN, 9001, 0.5f, 0.25f));
    input.Handle(Finger(SDL_FINGERDOWN, 42, 0.1f, 0.1f));
    Apply();
    ASSERT_EQ(engine::Input::touchCount(), 2);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 1);
    // Finger positions are fractions of the window: 0.5 x 1280 = 640, and (1 - 0.25) x 720 = 540.
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).position.x, 640);
    EXPECT_FLOAT_EQ(engine::Input::GetTouch(0).position.y, 540);
    // The first finger lifts; a new one takes the free id 0, the other keeps 1.
    input.Handle(Finger(SDL_FINGERUP, 9001, 0.5f, 0.25f));
    // A lifted finger is still listed for one frame with the phase Ended; the second frame drops
    // it and frees its id.
    Apply();
    Apply();
    input.Handle(Finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f));
    input.Handle(Finger(SDL_FINGERMOTION, 42, 0.2f, 0.1f));
    Apply();
    ASSERT_EQ(engine::Input::touchCount(), 2);
    // Touches are listed in order of arrival, not by id: finger 42 has been down longer and comes
    // first with id 1.
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Moved);
    EXPECT_EQ(engine::Input::GetTouch(1).fingerId, 0);
    input.Handle(Finger(SDL_FINGERUP, 7, 0.9f, 0.9f));
    input.Handle(Finger(SDL_FINGERUP, 42, 0.2f, 0.1f));
    // Two frames again, so that no finger holds id 0 when the mouse takes it.
    Apply();
    Apply();

    input.SetMouseAsTouch(true);
    input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    Apply();
    ASSERT_EQ(engine::Input::touchCount(), 1);
    EXPECT_EQ(engine::Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
    input.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 100));
    Apply();
    EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
}

}  // namespace
