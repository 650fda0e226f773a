/*
 * Translates SDL events into InputFeed calls. Handle sorts each event by type, converts its
 * position to drawable pixels with y upwards, and passes it on. The sizes from SetSizes must be
 * current for that, so they have to be set again whenever the window changes. Fingers and the
 * mouse playing finger 0 share one set of ids, which is why FingerFor and the mouse button code
 * each check the other's state.
 */
#include "platform/window/SdlInput.h"

#include <algorithm>
#include <set>

#include "platform/input/InputFeed.h"

namespace engine {

// At least 1 each, since the window sizes are divisors in ScaleX and FlipY.
void SdlInput::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    drawableWidth_ = std::max(drawableWidth, 1);
    drawableHeight_ = std::max(drawableHeight, 1);
}

float SdlInput::ScaleX(float x) const {
    return x * static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
}

// Scales first, then flips around the last pixel row. With a window 600 high and a drawable of
// 1200, y = 0 gives 1199 and y = 599 gives 1199 - 1198 = 1.
float SdlInput::FlipY(float y) const {
    float pixels = y * static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
    return static_cast<float>(drawableHeight_ - 1) - pixels;
}

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// consecutive: SDLK_c becomes A + 2. Both Enter keys give Return, and an unlisted key gives
// nullopt.
std::optional<KeyCode> SdlInput::MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    switch (key) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        default:
            return std::nullopt;
    }
}

// Returns the id of a known finger. For an unknown one it gives -1, or with create the lowest free
// id. With 0 and 1 held, lifting 0 makes the next finger 0 again, not 2.
int SdlInput::FingerFor(SDL_FingerID finger, bool create) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) {
        return it->second;
    }
    if (!create) {
        return -1;
    }
    std::set<int> used;
    for (const auto& [sdl, id] : fingers_) {
        used.insert(id);
    }
    if (mouseTouchDown_) {
        used.insert(0);  // the mouse is playing finger 0
    }
    int id = 0;
    while (used.count(id) != 0) {
        ++id;
    }
    fingers_[finger] = id;
    return id;
}

bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Key repeat must not look like a new press. Repeated characters still arrive as
            // SDL_TEXTINPUT.
            if (event.key.repeat != 0) {
                return true;
            }
            auto key = MapKey(event.key.keysym.sym);
            if (!key) {
                return false;
            }
            if (event.type == SDL_KEYDOWN) {
                InputFeed::PressKey(*key);
            } else {
                InputFeed::ReleaseKey(*key);
            }
            return true;
        }
        case SDL_TEXTINPUT:
            InputFeed::TypeText(event.text.text);
            return true;
        case SDL_MOUSEMOTION: {
            // SDL's own mouse events for a touch are dropped, as the finger events below already
            // report it.
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            Vector2 p(ScaleX(static_cast<float>(event.motion.x)),
                      FlipY(static_cast<float>(event.motion.y)));
            InputFeed::MoveMouse(p);
            if (mouseTouchDown_) {
                InputFeed::TouchMove(0, p);
            }
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                         : event.button.button == SDL_BUTTON_RIGHT  ? 1
                         : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
            if (button < 0) {
                return true;
            }
            Vector2 p(ScaleX(static_cast<float>(event.button.x)),
                      FlipY(static_cast<float>(event.button.y)));
            // The position goes first, so the press or release happens where the event says.
            InputFeed::MoveMouse(p);
            bool down = event.type == SDL_MOUSEBUTTONDOWN;
            if (down) {
                InputFeed::PressMouse(button);
            } else {
                InputFeed::ReleaseMouse(button);
            }
            // Finger 0 must be free: with any real finger down, the mouse does not start a touch.
            if (button == 0 && mouseAsTouch_ && down && !mouseTouchDown_ && fingers_.empty()) {
                mouseTouchDown_ = true;
                InputFeed::TouchDown(0, p);
            } else if (button == 0 && mouseTouchDown_ && !down) {
                mouseTouchDown_ = false;
                InputFeed::TouchUp(0);
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) {
                return true;
            }
            // SDL reports flipped scrolling with reversed signs; this turns them back.
            float sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            InputFeed::Scroll(Vector2(sign * event.wheel.preciseX, sign * event.wheel.preciseY));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touch positions are fractions of the window, top-left origin.
            Vector2 p(event.tfinger.x * static_cast<float>(drawableWidth_),
                      (1.0f - event.tfinger.y) * static_cast<float>(drawableHeight_));
            if (event.type == SDL_FINGERDOWN) {
                InputFeed::TouchDown(FingerFor(event.tfinger.fingerId, true), p);
            } else if (event.type == SDL_FINGERMOTION) {
                // A finger whose touch-down was not seen has no id, and its motion is ignored.
                int id = FingerFor(event.tfinger.fingerId, false);
                if (id >= 0) {
                    InputFeed::TouchMove(id, p);
                }
            } else {
                int id = FingerFor(event.tfinger.fingerId, false);
                if (id >= 0) {
                    // TouchUp carries no position, so the last one is sent as a move before it.
                    // Erasing the entry afterwards frees the id.
                    InputFeed::TouchMove(id, p);
                    InputFeed::TouchUp(id);
                    fingers_.erase(event.tfinger.fingerId);
                }
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
