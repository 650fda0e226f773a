#pragma once

#include <string>

#include "app/CommandLine.h"

namespace game {

// Loads line.scene and runs it without a window for the asked seconds of game
// clock, as fast as it can, then prints what it did. Returns the exit code.
int RunHeadless(const CommandLine& line);

}  // namespace game
