#pragma once

#include <SDL.h>

#include <map>
#include <optional>

#include "platform/input/KeyCode.h"

namespace engine {

// Turns SDL's input events into InputFeed calls. SDL counts pixels from the
// top-left corner in window units; the engine counts drawable pixels from the
// bottom-left, so positions are scaled and flipped here. Touch fingers get
// small ids, the lowest free one at each touch-down, kept until the finger
// lifts. The mouse events SDL makes up from touches are dropped (the engine's
// Input makes its own from the first touch).
class SdlInput {
  public:
    // The size of the window in SDL's units and of its drawable in pixels.
    void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
    // When on, the left mouse button also acts as finger 0 (a scene that
    // reads touches only can then be played with a mouse).
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }

    // True when the event was input (and went to the feed).
    bool Handle(const SDL_Event& event);

    static std::optional<KeyCode> MapKey(SDL_Keycode key);

  private:
    float ScaleX(float x) const;
    float FlipY(float y) const;
    int FingerFor(SDL_FingerID finger, bool create);

    int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
    bool mouseAsTouch_ = false;
    bool mouseTouchDown_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace engine
