#pragma once

#include "app/CommandLine.h"

namespace game {

// Brings up what every run of the program shares: the asset folder, the
// player's data folder and the stores, the random seed. Returns false (with
// the reason printed) when the program cannot go on.
bool StartSession(const CommandLine& line);
// Saves the settings store and frees the engine's objects.
void EndSession();

}  // namespace game
