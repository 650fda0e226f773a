#pragma once

#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/window/SdlInput.h"

namespace engine {

struct WindowOptions {
    std::string title = "Rampart";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;  // screenshots and tests render without showing anything
    bool vsync = true;
};

// An SDL window with an OpenGL 3.3 core context (made current), loaded
// through libepoxy. It feeds SDL's input to the engine, reports focus and
// minimising to Application, keeps Screen's size in step with the drawable
// and installs the system's web-address opener while it lives.
class Window {
  public:
    // What a batch of events asked for beyond input.
    struct Events {
        bool closeRequested = false;
        bool toggleOverlay = false;  // F1
    };

    // Fails with SDL's reason when there is no display or no GL 3.3 context.
    static Result<std::unique_ptr<Window>> Open(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Events PollEvents();
    void SwapBuffers();
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SdlInput& input() { return input_; }
    // Re-reads the sizes (after a resize) and tells Screen.
    void RefreshSize();

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool keepAwake_ = false;
    SdlInput input_;
};

}  // namespace engine
