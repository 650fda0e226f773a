#pragma once

namespace engine {

// The size of the screen in pixels. Headless runs keep a virtual size (so
// picking and overlays work without a window); the window sets the real one.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static void Reset();  // 1280 x 720
};

}  // namespace engine
