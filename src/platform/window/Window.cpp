/*
 * Opens an SDL window with an OpenGL 3.3 core context and connects it to the engine. Open creates
 * the window, makes its context current and publishes the first size; after that PollEvents is to
 * be called regularly. It drains SDL's queue, passing size, focus and pause changes to the engine
 * and other input to input_, while close and overlay requests go back to the caller as flags.
 * RefreshSize keeps Screen and input_ on the same drawable size, so pointer positions and layout
 * agree.
 */
#include "platform/window/Window.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/host/Application.h"
#include "platform/host/Screen.h"

namespace engine {

// Failures come back as a Result with SDL's message and a short word for the step that failed.
Result<std::unique_ptr<Window>> Window::Open(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        return Result<std::unique_ptr<Window>>::Fail(SDL_GetError(), "no display");
    }
    // GL attributes take effect when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into the renderer's own multisampled picture and
    // resolved into the window's framebuffer; without multisampling it is
    // drawn straight into the window's, which needs depth for that.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    if (options.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    std::unique_ptr<Window> window(new Window());
    window->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (window->window_ == nullptr) {
        // Copied at once, because later SDL calls may replace the message.
        std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return Result<std::unique_ptr<Window>>::Fail(reason, "window");
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        // Returning drops the Window, and its destructor destroys the SDL window and shuts the
        // subsystems down.
        return Result<std::unique_ptr<Window>>::Fail(SDL_GetError(), "OpenGL 3.3 core context");
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // Gives Screen and input_ a valid size before the first frame, without waiting for a resize
    // event.
    window->RefreshSize();
    Application::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) {
            Debug::LogWarning("OpenURL could not open \"" + url + "\": " + SDL_GetError());
            return false;
        }
        return true;
    });
    return window;
}

Window::~Window() {
    // The opener set in Open calls into SDL, so it is removed before SDL shuts down.
    Application::SetUrlOpener(nullptr);
    if (keepAwake_) {
        SDL_DisableScreenSaver();
    }
    // Null if Open failed before the context existed. The context goes before its window, and both
    // before the video subsystem.
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// On a high-density display the drawable has more pixels than the window has units, for example
// 1600 x 1200 for 800 x 600. Screen gets the pixels; input_ needs both sizes to convert mouse
// positions.
void Window::RefreshSize() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    // Falls back to the window size, and to 1 at least, so that no zero size reaches the code that
    // divides by it.
    if (drawableWidth_ <= 0 || drawableHeight_ <= 0) {
        drawableWidth_ = std::max(w, 1);
        drawableHeight_ = std::max(h, 1);
    }
    input_.SetSizes(w, h, drawableWidth_, drawableHeight_);
    Screen::SetSize(drawableWidth_, drawableHeight_);
}

Window::Events Window::PollEvents() {
    Events result;
    // The game's wish to keep the screen on follows into SDL.
    if (Application::keepScreenAwake() != keepAwake_) {
        // Remembers what SDL was last told, so SDL is called only when the wish changes.
        keepAwake_ = Application::keepScreenAwake();
        if (keepAwake_) {
            SDL_DisableScreenSaver();
        } else {
            SDL_EnableScreenSaver();
        }
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            result.closeRequested = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL sends this event for resizes by the user and by the program alike.
                    RefreshSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::NotifyFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::NotifyFocus(false);
                    break;
                // A window that cannot be seen pauses the game; losing focus alone only reports
                // the focus.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    Application::NotifyPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    Application::NotifyPause(false);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    // Only a request, like SDL_QUIT above: the window stays open until the caller
                    // acts on the flag.
                    result.closeRequested = true;
                    break;
                default:
                    break;
            }
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F1 &&
                   event.key.repeat == 0) {
            // The press is kept from input_. F1's repeats and release do go there, but MapKey has
            // no entry for it, so the game sees none of them.
            result.toggleOverlay = true;
        } else {
            input_.Handle(event);
        }
    }
    return result;
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine
