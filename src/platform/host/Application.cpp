/*
 * Keeps the process-wide requests and status flags shared between the game and its host in one
 * static state. Requests such as quitting or a frame rate are only stored here for the host to
 * read, while web addresses are checked, recorded and passed to the installed opener. Focus and
 * pause travel the other way: the host calls the Notify methods, which store a change and then
 * raise its event.
 */
#include "platform/host/Application.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/core/Debug.h"

namespace engine {

namespace {

struct State {
    std::function<bool(const std::string&)> opener;
    std::vector<std::string> opened;
    bool quit = false;
    int targetFrameRate = 60;
    bool keepAwake = false;
    bool focused = true;
    bool paused = false;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

bool Application::IsOpenableUrl(const std::string& url) {
    static constexpr std::array<std::string_view, 3> kSchemes = {"http", "https", "mailto"};
    // The scheme is the text before the first colon. A missing colon or one at position 0 leaves
    // no scheme to check.
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::string scheme = url.substr(0, colon);
    // Lowercasing makes "HTTPS" match "https". The lambda takes unsigned char because tolower is
    // undefined for negative values other than EOF.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
        return false;
    }
    // Control characters have no place in an address and could confuse an opener.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("OpenURL refused (only http, https and mailto): \"" + url + "\"");
        return false;
    }
    State& state = TheState();
    // Recorded before the opener is looked up, so the list also holds addresses that no opener
    // took or that the opener failed to open.
    state.opened.push_back(url);
    if (!state.opener) {
        // Headless runs have no browser: say so rather than claim it opened.
        Debug::LogWarning("OpenURL: no browser in this run, not opened: " + url);
        return false;
    }
    return state.opener(url);
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    TheState().opener = std::move(opener);
}

const std::vector<std::string>& Application::openedUrls() {
    return TheState().opened;
}

void Application::Quit() {
    TheState().quit = true;
}

bool Application::quitRequested() {
    return TheState().quit;
}

int Application::targetFrameRate() {
    return TheState().targetFrameRate;
}

void Application::SetTargetFrameRate(int fps) {
    TheState().targetFrameRate = fps;
}

bool Application::keepScreenAwake() {
    return TheState().keepAwake;
}

void Application::SetKeepScreenAwake(bool on) {
    TheState().keepAwake = on;
}

// The event is a function-local static outside State, so it is built on first use and Reset does
// not replace it.
Event<Application::FlagHandler>& Application::onFocusChanged() {
    static Event<FlagHandler> event("Application.onFocusChanged");
    return event;
}

Event<Application::FlagHandler>& Application::onPauseChanged() {
    static Event<FlagHandler> event("Application.onPauseChanged");
    return event;
}

bool Application::isFocused() {
    return TheState().focused;
}

bool Application::isPaused() {
    return TheState().paused;
}

void Application::NotifyFocus(bool focused) {
    // Only a change raises the event. Focus starts out true, so a first NotifyFocus(true) does
    // nothing.
    if (TheState().focused == focused) {
        return;
    }
    // Stored before raising, so a handler that asks isFocused() sees the new value. NotifyPause
    // keeps the same order.
    TheState().focused = focused;
    onFocusChanged().Raise(focused);
}

void Application::NotifyPause(bool paused) {
    if (TheState().paused == paused) {
        return;
    }
    TheState().paused = paused;
    onPauseChanged().Raise(paused);
}

void Application::Reset() {
    // Moved out first because the assignment below overwrites the whole state. That assignment
    // also returns focus and pause to their defaults without raising events.
    auto opener = std::move(TheState().opener);
    TheState() = State{};
    // The window's opener belongs to the window, which outlives engine resets.
    TheState().opener = std::move(opener);
}

}  // namespace engine
