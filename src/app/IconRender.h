#pragma once

#include <iosfwd>

namespace game {

// Renders every tower of the tower database and every creep of the creep
// database alone, from a 3/4 view with the sun on it, into a 128 px square
// PNG with a transparent background: ui/icons/towers/<unitName>.png and
// ui/icons/creeps/<unitName>.png under the asset folder. Lists what it wrote
// on `out`. Returns 0, or 1 when there is nothing to render with or a file
// cannot be written.
int RunRenderIcons(std::ostream& out);

}  // namespace game
