#pragma once

// Rendering tests draw into a hidden window made once per test program (SDL's
// offscreen driver needs no display) and compare small pictures with the
// golden images in tests/data/golden. A mismatch writes the actual picture,
// the expected one and a difference image to golden-out/ in the working
// folder (the build tree). RAMPART_UPDATE_GOLDEN=1 rewrites the goldens.

#include <string>

#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

namespace rendertest {

// The shared renderer, or nullptr (with the reason) when no GL context can be made.
engine::Renderer* SharedRenderer(std::string& reason);

// Empty when the picture matches the golden of that name; otherwise what differs.
std::string CompareWithGolden(const engine::Image& actual, const std::string& name);

}  // namespace rendertest
