#pragma once

#include <string>
#include <string_view>

#include "platform/render/Image.h"

namespace engine {

// The textures materials name as "builtin/...": made in code, so effects and
// the ground look right without any image file. "builtin/grid" is a light
// tile with a thin darker border, "builtin/soft" a round soft dot,
// "builtin/beam" a bright stripe across v pulsing along u; any other name
// under "builtin/" is plain white. ("builtin/white" and the empty name never
// get here: the renderer keeps one white pixel for them.)
bool IsBuiltinTexture(std::string_view name);
Image BuiltinTexture(const std::string& name);

}  // namespace engine
