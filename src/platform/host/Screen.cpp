/*
 * Keeps one global screen size, initially 1280 by 720, with both sides held at 1 or more:
 * SetSize(0, 600) stores 1 by 600.
 */
#include "platform/host/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int gWidth = 1280;
int gHeight = 720;
}  // namespace

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}

void Screen::SetSize(int width, int height) {
    gWidth = std::max(1, width);
    gHeight = std::max(1, height);
}

void Screen::Reset() {
    gWidth = 1280;
    gHeight = 720;
}

}  // namespace engine
