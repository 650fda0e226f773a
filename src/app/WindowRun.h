#pragma once

#include <memory>

#include "app/CommandLine.h"
#include "platform/ui/UiDrawList.h"
#include "platform/window/DebugOverlay.h"

namespace engine {
class Renderer;
class Window;
}  // namespace engine

namespace game {

// The window's frames: each steps the engine, which draws the loaded scenes
// and the interface (with the F1 panel while it is shown) at the window's
// drawable size into the window's framebuffer, then swaps it onto the
// screen. The render benchmark plays its frames through this too, so the
// frame it times is the one a player sees. Holds the engine's render hook
// while it lives.
class WindowFrames {
  public:
    WindowFrames(engine::Renderer& renderer, engine::Window& window);
    ~WindowFrames();
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    // One frame of elapsed seconds (real time, or a fixed step).
    void Step(double elapsedSeconds);
    // Milliseconds the last frame's swap took: what showing the picture
    // costs beyond drawing it.
    double lastSwapMs() const { return lastSwapMs_; }

    engine::DebugOverlay overlay;

  private:
    const engine::ui::UiDrawList* Interface(int width, int height);

    engine::Renderer& renderer_;
    engine::Window& window_;
    engine::ui::UiDrawList composed_;  // the interface and the F1 panel
    double lastSwapMs_ = 0;
};

// Opens the window at line.scene and runs the frame loop on real time
// until the window closes (or after --frames frames). Returns the exit code;
// with no display it says so in one line and returns 1.
int RunWindow(const CommandLine& line);

// Renders --frames frames (default 60) on a fixed step of 1/60 s into a hidden
// window (with no display, through SDL's offscreen driver) and saves the last
// one as PNG. Never opens an audio device.
int RunScreenshot(const CommandLine& line);

// Plays the --run scenario as the headless runner does, up to --seconds of
// game clock (or its end), then draws one frame of no time into a hidden
// window of the scenario's screen size (--window overrides it) and saves it
// as PNG; writes the report to --report when given. Returns the exit code.
int RunScenarioScreenshot(const CommandLine& line);

// Draws the loaded scenes and the interface at width x height in a frame
// that takes no game time: the battle stands as the last frame left it, with
// what that frame's updates placed. The picture stays in the renderer
// (ReadPixels).
void DrawFrameOfNoTime(engine::Renderer& renderer, int width, int height);

// A window that is never shown, for rendering offscreen: through SDL's
// offscreen driver when there is no display. Null, with the reason printed,
// when neither works.
std::unique_ptr<engine::Window> OpenHiddenWindow(int width, int height);

}  // namespace game
