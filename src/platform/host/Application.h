#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace engine {

// What the game asks of the system it runs on, and what the system tells it:
// web addresses, quitting, the frame rate and screen-awake wishes, focus and
// pause. Without a window (tests, headless runs) every call is harmless:
// addresses are only logged and recorded, quitting only raises the flag.
//
// Main thread only.
class Application {
  public:
    using FlagHandler = std::function<void(bool)>;

    // Accepts http, https and mailto addresses (any case of the scheme) and
    // hands them to the system's opener; anything else is refused with a
    // warning. The address never passes through a shell. False when refused
    // or when the opener failed.
    static bool OpenURL(const std::string& url);
    static bool IsOpenableUrl(const std::string& url);
    // The window installs SDL's opener; null restores the logging default.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    // Every accepted address since the last Reset, for tests and logs.
    static const std::vector<std::string>& openedUrls();

    // Asks the frame loop to end after the current frame.
    static void Quit();
    static bool quitRequested();

    // Frames per second the loop aims for; 0 or less means as the display
    // refreshes (vsync).
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool keepScreenAwake();
    static void SetKeepScreenAwake(bool on);

    // Focus (true when the window gains it) and pause (true when the window
    // is minimised or hidden; false when it is back), raised by the window.
    static Event<FlagHandler>& onFocusChanged();
    static Event<FlagHandler>& onPauseChanged();
    static bool isFocused();
    static bool isPaused();
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);

    static void Reset();
};

}  // namespace engine
