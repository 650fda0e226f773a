#pragma once

#include <string>

#include "app/CommandLine.h"

namespace game {

// Loads line.scene and runs it without a window, as fast as it can, for the
// asked seconds of game clock or, without --seconds, until the battle ends
// (at most kHeadlessMaxSeconds); then prints what it did and the --dump
// object. Returns the exit code.
int RunHeadless(const CommandLine& line);

}  // namespace game
